// The system file's reader: lines checked one by one (length, UTF-8), the header keys, the
// column row, the object rows, then the whole system checked before anything is handed out.
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/system_file.h"
#include "core/system_file_schema.h"
#include "core/system_file_text.h"
#include "core/units.h"
#include "core/whole_file.h"

std::string SystemFileError::Text() const {
    if (line > 0)
        return file + ":" + std::to_string(line) + ": " + what;
    return file + ": " + what;
}

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// One header line: "# key = value", kept after the line itself is gone.
struct KeyLine {
    std::string key;
    std::string value;
    long line = 0;
};

// Bytes of a file read at a time, beyond the line being read.
constexpr size_t READ_PIECE_BYTES = size_t{1} << 20;

// Index of every column of the file in visiting order (-1: not in the file).
using ColumnMap = std::vector<int>;

int ColumnCount() {
    int n = 0;
    SystemObject o;
    VisitColumns(o, [&n](const char*, auto&, const NameTable*) { ++n; });
    return n;
}

// Reads a field into a value of the description: a coded value by its names, a text as it
// stands (CheckSystem judges it), a number otherwise.
template <class T>
std::string ReadValue(std::string_view text, const char* name, T& field, const NameTable* names) {
    if constexpr (std::is_same_v<T, std::string>) {
        field.assign(text);
        return {};
    } else if constexpr (std::is_same_v<T, int>) {
        return names ? ReadName(text, name, *names, field)
                     : std::string(name) + " has no reading"; // every int is coded
    } else {
        return ReadNumber(text, name, field);
    }
}

class Reader {
  public:
    // Over text in memory.
    Reader(std::string_view all, const std::string& name, size_t most)
        : text(all), error{name, 0, {}}, maxBodies(most) {}
    // Over a file opened for it, read a piece at a time: the text is never held whole.
    Reader(FileReader& from, const std::string& name, size_t most)
        : file(&from), error{name, 0, {}}, maxBodies(most) {}

    bool Run(SystemDescription& out);
    const SystemFileError& Error() const { return error; }

  private:
    // The next line without its line break, checked; false at the end or on a fault
    // (then failed is set).
    bool NextLine(std::string_view& line);
    bool Fail(long line, std::string what);
    // The next piece of the file after the bytes not yet read; false at its end or on a fault
    // (then failed is set).
    bool ReadPiece();
    bool ReadFormat();
    bool ReadHeader(std::string_view& columnRow);
    bool ApplyHeader(SystemDescription& d);
    bool ReadMerges(SystemDescription& d);
    // Gauss-Radau's carried state of the bodies read, when its lines name exactly the bodies
    // that are not condemned; left out (a fresh start) when they name others.
    bool ReadCarried(SystemDescription& d);
    bool ReadColumns(std::string_view row);
    bool ReadRow(std::string_view row, SystemDescription& d);
    bool Finish(SystemDescription& d);
    const KeyLine* Given(std::string_view key) const;

    std::string_view text; // the text, or what the window holds of the file
    size_t at = 0;         // offset of the next line in text
    FileReader* file = nullptr;
    std::string window;     // of the file: from the line being read on
    bool fileEnded = false; // every byte of the file is in the window
    long lineNo = 0;        // number of the line last returned
    bool failed = false;    // a line check failed
    SystemFileError error;
    size_t maxBodies;
    std::vector<KeyLine> keys;         // header lines after the format line, but merges
    std::vector<KeyLine> mergeLines;   // "# merge = ..." lines, in file order
    std::vector<KeyLine> carriedLines; // "# gauss_radau_body = ..." lines, in file order
    long columnLine = 0;
    ColumnMap columns;                    // file column of each visited column
    int fileColumns = 0;                  // fields in each row
    std::vector<long> rows;               // line of each object
    std::vector<std::string_view> fields; // of the row being read, kept for its room
    size_t bodies = 0;
};

bool Reader::Fail(long line, std::string what) {
    error.line = line;
    error.what = std::move(what);
    failed = true;
    return false;
}

bool Reader::ReadPiece() {
    if (!file || fileEnded)
        return false;
    window.erase(0, at);
    at = 0;
    const size_t before = window.size();
    std::string why;
    if (!file->Append(window, READ_PIECE_BYTES, why)) {
        text = window;
        return Fail(0, why);
    }
    fileEnded = window.size() == before;
    text = window;
    return !fileEnded;
}

bool Reader::NextLine(std::string_view& line) {
    if (failed)
        return false;
    size_t end = text.find('\n', at);
    // A line not yet whole in the window: more of the file, unless it is already too long.
    while (end == std::string_view::npos && text.size() - at <= MAX_SYSTEM_LINE_BYTES + 1) {
        const size_t searched = text.size() - at;
        if (!ReadPiece())
            break;
        end = text.find('\n', at + searched);
    }
    if (failed || at >= text.size())
        return false;
    ++lineNo;
    line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // The line is counted without its line break, a CR before the LF included.
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.size() > MAX_SYSTEM_LINE_BYTES)
        return Fail(lineNo,
                    "the line is longer than " + std::to_string(MAX_SYSTEM_LINE_BYTES) + " bytes");
    if (end == std::string_view::npos)
        return Fail(lineNo, "the last line has no line break: the file may be cut short");
    at = end + 1;
    if (!IsValidUtf8(line))
        return Fail(lineNo, "the line is not valid UTF-8 text");
    return true;
}

// "# key = value" into k; false for a comment line (no '=').
bool SplitKeyLine(std::string_view line, KeyLine& k) {
    std::string_view rest = line.substr(1);
    const size_t eq = rest.find('=');
    if (eq == std::string_view::npos)
        return false;
    k.key = TrimBlanks(rest.substr(0, eq));
    k.value = TrimBlanks(rest.substr(eq + 1));
    return true;
}

bool IsBlank(std::string_view line) {
    return TrimBlanks(line).empty();
}

bool Reader::ReadFormat() {
    while (text.size() < BYTE_ORDER_MARK.size() && ReadPiece()) {
    }
    if (failed)
        return false;
    if (text.empty())
        return Fail(0, "the file is empty");
    if (text.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK)
        at = BYTE_ORDER_MARK.size();
    std::string_view line;
    if (!NextLine(line))
        return failed ? false : Fail(0, "the file is empty");
    KeyLine k;
    if (line.empty() || line[0] != '#' || !SplitKeyLine(line, k) || k.key != FORMAT_KEY)
        return Fail(lineNo, "the file does not start with '# format = 1': not a system file");
    int64_t version = 0;
    if (!ReadNumber(k.value, "format", version).empty() || version != FORMAT_VERSION)
        return Fail(lineNo, "format " + Quoted(k.value) + " is not known; this program reads " +
                                "format " + std::to_string(FORMAT_VERSION));
    return true;
}

bool KnownKey(std::string_view key) {
    if (key == UNITS_KEY || key == OBJECTS_KEY || key == MERGE_KEY ||
        key == GAUSS_RADAU_STATE_KEY || key == GAUSS_RADAU_BODY_KEY)
        return true;
    bool known = false;
    SystemDescription d;
    VisitHeaderKeys(d, [&](const char* name, auto&, const NameTable*) { known |= key == name; });
    return known;
}

bool Reader::ReadHeader(std::string_view& columnRow) {
    std::string_view line;
    while (NextLine(line)) {
        if (IsBlank(line))
            continue;
        if (line[0] != '#') {
            columnRow = line;
            columnLine = lineNo;
            return true;
        }
        KeyLine k;
        if (!SplitKeyLine(line, k))
            continue; // a comment
        k.line = lineNo;
        if (k.key == FORMAT_KEY)
            return Fail(lineNo, "format is given twice (first on line 1)");
        if (!KnownKey(k.key))
            return Fail(lineNo, "unknown key " + Quoted(k.key));
        if (k.key == MERGE_KEY) {
            mergeLines.push_back(k);
            continue;
        }
        if (k.key == GAUSS_RADAU_BODY_KEY) {
            carriedLines.push_back(k);
            continue;
        }
        if (const KeyLine* first = Given(k.key))
            return Fail(lineNo, std::string(k.key) + " is given twice (first on line " +
                                    std::to_string(first->line) + ")");
        if (k.value.empty())
            return Fail(lineNo, std::string(k.key) + " has no value");
        keys.push_back(k);
    }
    if (failed)
        return false;
    return Fail(lineNo, "the file ends before its column row (kind,id,mass,...)");
}

const KeyLine* Reader::Given(std::string_view key) const {
    for (const KeyLine& k : keys) {
        if (k.key == key)
            return &k;
    }
    return nullptr;
}

bool Reader::ApplyHeader(SystemDescription& d) {
    const KeyLine* units = Given(UNITS_KEY);
    if (!units)
        return Fail(columnLine, "the header names no units (# units = stellar, planetary, "
                                "lunar or user) before the column row");
    int code = 0;
    if (std::string why = ReadName(units->value, "units", UNIT_NAMES, code); !why.empty())
        return Fail(units->line, why);
    if (code == UNITS_USER && !Given("G"))
        return Fail(units->line, "units = user needs its G (# G = ...)");
    d = DefaultSystem(code);
    bool ok = true;
    VisitHeaderKeys(d, [&](const char* name, auto& field, const NameTable* names) {
        const KeyLine* k = ok ? Given(name) : nullptr;
        if (!k)
            return;
        if (std::string why = ReadValue(k->value, name, field, names); !why.empty())
            ok = Fail(k->line, why);
    });
    return ok;
}

// The comma-separated fields of a row into fields, each without blanks around it.
void SplitFields(std::string_view row, std::vector<std::string_view>& fields) {
    fields.clear();
    for (size_t from = 0;;) {
        const size_t comma = row.find(',', from);
        fields.push_back(TrimBlanks(row.substr(from, comma - from)));
        if (comma == std::string_view::npos)
            return;
        from = comma + 1;
    }
}

bool Reader::ReadMerges(SystemDescription& d) {
    int count = 0;
    MergeRecord shape;
    VisitMergeFields(shape, [&count](const char*, auto&, const NameTable*) { ++count; });
    for (const KeyLine& k : mergeLines) {
        SplitFields(k.value, fields);
        if (static_cast<int>(fields.size()) != count)
            return Fail(k.line, "merge: " + std::to_string(fields.size()) +
                                    " fields where a merge has " + std::to_string(count) +
                                    " (pass,absorbed_kind,absorbed_id,...)");
        MergeRecord r;
        int i = 0;
        bool ok = true;
        VisitMergeFields(r, [&](const char* name, auto& field, const NameTable* names) {
            const std::string_view text = fields[static_cast<size_t>(i++)];
            if (!ok)
                return;
            if (std::string why = ReadValue(text, name, field, names); !why.empty())
                ok = Fail(k.line, "merge: " + why);
        });
        if (!ok)
            return false;
        d.merges.push_back(r);
    }
    return true;
}

bool Reader::ReadCarried(SystemDescription& d) {
    const KeyLine* steps = Given(GAUSS_RADAU_STATE_KEY);
    if (!steps) {
        if (!carriedLines.empty())
            return Fail(carriedLines.front().line,
                        std::string(GAUSS_RADAU_BODY_KEY) + " without a " +
                            std::string(GAUSS_RADAU_STATE_KEY) + " line");
        return true;
    }
    const std::string stateKey(GAUSS_RADAU_STATE_KEY), bodyKey(GAUSS_RADAU_BODY_KEY);
    SplitFields(steps->value, fields);
    if (fields.size() != 2)
        return Fail(steps->line, stateKey + ": " + std::to_string(fields.size()) +
                                     " fields where it has 2 (step,lastStep)");
    double step = 0.0, lastStep = 0.0; // passes
    for (auto [text, name, field] :
         {std::tuple{fields[0], "step", &step}, std::tuple{fields[1], "lastStep", &lastStep}}) {
        if (std::string why = ReadNumber(text, name, *field); !why.empty())
            return Fail(steps->line, stateKey + ": " + why);
    }
    if (!(step > 0.0 && step <= 1.0))
        return Fail(steps->line, stateKey + ": step is not above 0 and at most 1 (a pass)");
    if (!(lastStep >= 0.0 && lastStep <= 1.0))
        return Fail(steps->line, stateKey + ": lastStep is not from 0 to 1 (a pass)");
    // The bodies that are not condemned, in object order, by id.
    std::unordered_map<int64_t, int> place;
    for (const SystemObject& o : d.objects)
        if (o.kind != KIND_TEXT && !o.condemned)
            place.emplace(o.id, static_cast<int>(place.size()));
    const int n = static_cast<int>(place.size());
    GaussRadauState s;
    s.Reset(n);
    s.step = step;
    s.lastStep = lastStep;
    std::unordered_map<int64_t, long> seen; // id -> line
    bool covers = static_cast<int>(carriedLines.size()) == n;
    for (const KeyLine& k : carriedLines) {
        SplitFields(k.value, fields);
        if (fields.size() != 1 + GAUSS_RADAU_BODY_VALUES)
            return Fail(k.line, bodyKey + ": " + std::to_string(fields.size()) +
                                    " fields where it has " +
                                    std::to_string(1 + GAUSS_RADAU_BODY_VALUES) +
                                    " (the id and the body's values)");
        int64_t id = 0;
        if (std::string why = ReadNumber(fields[0], "id", id); !why.empty())
            return Fail(k.line, bodyKey + ": " + why);
        if (const auto first = seen.find(id); first != seen.end())
            return Fail(k.line, bodyKey + ": body " + std::to_string(id) +
                                    " is given twice (first on line " +
                                    std::to_string(first->second) + ")");
        seen.emplace(id, k.line);
        const auto at = place.find(id);
        // Values of a body that is not here are read for their form, then left out.
        GaussRadauState one;
        one.Reset(1);
        GaussRadauState& into = at != place.end() ? s : one;
        const int i = at != place.end() ? at->second : 0;
        covers = covers && at != place.end();
        size_t field = 1;
        std::string why;
        VisitCarriedValues(into, i, [&](double& v) {
            if (why.empty())
                why = ReadNumber(fields[field], "a value", v);
            ++field;
        });
        if (!why.empty())
            return Fail(k.line, bodyKey + ": " + why);
    }
    if (covers)
        d.gaussRadau = std::move(s);
    return true;
}

bool Reader::ReadColumns(std::string_view row) {
    std::vector<std::string_view> names;
    SplitFields(row, names);
    fileColumns = static_cast<int>(names.size());
    columns.assign(static_cast<size_t>(ColumnCount()), -1);
    for (int i = 0; i < fileColumns; ++i) {
        int visited = 0, found = -1;
        SystemObject o;
        VisitColumns(o, [&](const char* name, auto&, const NameTable*) {
            if (names[static_cast<size_t>(i)] == name)
                found = visited;
            ++visited;
        });
        if (found < 0)
            return Fail(columnLine, "unknown column " + Quoted(names[static_cast<size_t>(i)]));
        if (columns[static_cast<size_t>(found)] >= 0)
            return Fail(columnLine,
                        "column " + Quoted(names[static_cast<size_t>(i)]) + " is named twice");
        columns[static_cast<size_t>(found)] = i;
    }
    int visited = 0;
    bool ok = true;
    SystemObject o;
    VisitColumns(o, [&](const char* name, auto&, const NameTable*) {
        if (ok && visited < REQUIRED_COLUMNS && columns[static_cast<size_t>(visited)] < 0)
            ok = Fail(columnLine, std::string("the column row has no column '") + name + "'");
        ++visited;
    });
    return ok;
}

bool Reader::ReadRow(std::string_view row, SystemDescription& d) {
    SplitFields(row, fields);
    if (static_cast<int>(fields.size()) != fileColumns)
        return Fail(lineNo, std::to_string(fields.size()) + " fields where the column row has " +
                                std::to_string(fileColumns));
    SystemObject o;
    bool ok = true;
    // The required columns first: the optional ones default to values made from them.
    for (bool required : {true, false}) {
        if (!required)
            ApplyColumnDefaults(o);
        int visited = 0;
        VisitColumns(o, [&](const char* name, auto& field, const NameTable* names) {
            const int column = columns[static_cast<size_t>(visited)];
            const bool inPass = (visited < REQUIRED_COLUMNS) == required;
            ++visited;
            if (!ok || !inPass || column < 0)
                return;
            const std::string why =
                ReadValue(fields[static_cast<size_t>(column)], name, field, names);
            if (!why.empty())
                ok = Fail(lineNo, why);
        });
        if (!ok)
            return false;
    }
    if (o.kind == KIND_TEXT)
        DropSignedZeros(o);
    if (o.kind != KIND_TEXT && ++bodies > maxBodies)
        return Fail(lineNo, "more than " + std::to_string(maxBodies) +
                                " bodies: this program opens at most " + std::to_string(maxBodies));
    d.objects.push_back(o);
    rows.push_back(lineNo);
    return true;
}

bool Reader::Finish(SystemDescription& d) {
    if (const KeyLine* k = Given(OBJECTS_KEY)) {
        int64_t declared = 0;
        if (std::string why = ReadNumber(k->value, "objects", declared); !why.empty())
            return Fail(k->line, why);
        if (declared != static_cast<int64_t>(d.objects.size()))
            return Fail(k->line, "the header says " + std::to_string(declared) +
                                     " objects but the file holds " +
                                     std::to_string(d.objects.size()) + ": it may be cut short");
    }
    if (!ReadCarried(d))
        return false;
    if (!Given("StarCount")) {
        // A file without it goes on numbering after its largest id.
        for (const SystemObject& o : d.objects) {
            if (o.kind != KIND_TEXT && o.id > d.header.StarCount)
                d.header.StarCount = o.id;
        }
    }
    if (std::optional<SystemProblem> p = CheckSystem(d)) {
        long line = 0;
        if (p->object >= 0)
            line = rows[static_cast<size_t>(p->object)];
        else if (p->merge >= 0)
            line = mergeLines[static_cast<size_t>(p->merge)].line;
        else if (const KeyLine* k = p->key ? Given(p->key) : nullptr)
            line = k->line;
        return Fail(line, p->what);
    }
    return true;
}

bool Reader::Run(SystemDescription& out) {
    SystemDescription d;
    std::string_view columnRow;
    if (!ReadFormat() || !ReadHeader(columnRow) || !ApplyHeader(d) || !ReadMerges(d) ||
        !ReadColumns(columnRow))
        return false;
    std::string_view line;
    while (NextLine(line)) {
        if (IsBlank(line))
            continue;
        KeyLine k;
        if (line[0] == '#') {
            if (SplitKeyLine(line, k))
                return Fail(lineNo, "a header line after the column row");
            continue; // a comment
        }
        if (!ReadRow(line, d))
            return false;
    }
    if (failed || !Finish(d))
        return false;
    out = std::move(d);
    return true;
}

} // namespace

bool ParseSystemText(std::string_view text, const std::string& name, size_t maxBodies,
                     SystemDescription& out, SystemFileError& error) {
    Reader reader(text, name, maxBodies);
    if (reader.Run(out))
        return true;
    error = reader.Error();
    return false;
}

bool ReadSystemFile(const std::string& path, size_t maxBodies, SystemDescription& out,
                    SystemFileError& error) {
    error = SystemFileError{path, 0, {}};
    FileReader file;
    if (path.empty()) {
        error.what = "no file named";
        return false;
    }
    if (!file.Open(path, MAX_SYSTEM_FILE_BYTES, error.what))
        return false;
    Reader reader(file, path, maxBodies);
    if (reader.Run(out))
        return true;
    error = reader.Error();
    return false;
}
