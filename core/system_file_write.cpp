// The system file's writer: the text of a description, and its atomic replacement of the
// file on disk.
#include <algorithm>
#include <type_traits>

#include "core/system_file.h"
#include "core/system_file_schema.h"
#include "core/system_file_text.h"
#include "core/whole_file.h"

namespace {

template <class T> void AppendValue(std::string& out, const T& field, const NameTable* names) {
    if constexpr (std::is_same_v<T, std::string>) {
        out += field;
    } else if constexpr (std::is_same_v<T, int>) {
        const char* name = names ? NameOfCode(*names, field) : nullptr;
        if (name)
            out += name;
        else
            AppendNumber(out, static_cast<int64_t>(field)); // unchecked descriptions only
    } else {
        AppendNumber(out, field);
    }
}

void AppendKey(std::string& out, std::string_view key) {
    out += "# ";
    out += key;
    out += " = ";
}

// "body 12: ", "text line 2 of the list: ", or nothing for the header.
std::string WhereIs(const SystemDescription& d, long object) {
    if (object < 0)
        return {}; // the header, or a merge record, which names itself
    const SystemObject& o = d.objects[static_cast<size_t>(object)];
    if (o.kind == KIND_TEXT)
        return "text line " + std::to_string(object + 1) + " of the list: ";
    return "body " + std::to_string(o.id) + ": ";
}

// Bytes of text made before they are handed on, when writing piece by piece.
constexpr size_t WRITE_PIECE_BYTES = size_t{1} << 20;

} // namespace

bool WriteSystemText(const SystemDescription& d, const ByteSink& sink) {
    std::string out;
    out.reserve(std::min<size_t>(WRITE_PIECE_BYTES + 8192, 1024 + d.objects.size() * 200));
    // Hands on what is made once a piece is full (every piece at the end of a line).
    const auto flush = [&out, &sink](bool last) {
        if (out.size() < WRITE_PIECE_BYTES && !last)
            return true;
        const bool written = out.empty() || sink(out);
        out.clear();
        return written;
    };
    AppendKey(out, FORMAT_KEY);
    AppendNumber(out, static_cast<int64_t>(FORMAT_VERSION));
    out += '\n';
    AppendKey(out, UNITS_KEY);
    AppendValue(out, d.header.units, &UNIT_NAMES);
    out += '\n';
    const bool gravityGiven = GravitySettingGiven(d.header.gravity);
    VisitHeaderKeys(d, [&](const char* name, const auto& field, const NameTable* names) {
        if (!gravityGiven && IsGravityKey(name))
            return;
        AppendKey(out, name);
        AppendValue(out, field, names);
        out += '\n';
    });
    for (const MergeRecord& r : d.merges) {
        AppendKey(out, MERGE_KEY);
        bool first = true;
        VisitMergeFields(r, [&](const char*, const auto& field, const NameTable* names) {
            out += first ? "" : ",";
            AppendValue(out, field, names);
            first = false;
        });
        out += '\n';
    }
    if (const GaussRadauState& s = d.gaussRadau; s.n > 0) {
        AppendKey(out, GAUSS_RADAU_STATE_KEY);
        AppendNumber(out, s.step);
        out += ',';
        AppendNumber(out, s.lastStep);
        out += '\n';
        int i = 0;
        for (const SystemObject& o : d.objects) {
            if (o.kind == KIND_TEXT || o.condemned)
                continue;
            AppendKey(out, GAUSS_RADAU_BODY_KEY);
            AppendNumber(out, o.id);
            VisitCarriedValues(s, i++, [&out](double v) {
                out += ',';
                AppendNumber(out, v);
            });
            out += '\n';
        }
    }
    AppendKey(out, OBJECTS_KEY);
    AppendNumber(out, static_cast<int64_t>(d.objects.size()));
    out += '\n';

    const bool named = std::any_of(d.objects.begin(), d.objects.end(),
                                   [](const SystemObject& o) { return !o.name.empty(); });
    const auto written = [named](const char* column) { return named || column != NAME_COLUMN; };
    const SystemObject columns;
    bool first = true;
    VisitColumns(columns, [&](const char* name, const auto&, const NameTable*) {
        if (!written(name))
            return;
        out += first ? "" : ",";
        out += name;
        first = false;
    });
    out += '\n';
    for (const SystemObject& o : d.objects) {
        first = true;
        VisitColumns(o, [&](const char* name, const auto& field, const NameTable* names) {
            if (!written(name))
                return;
            out += first ? "" : ",";
            AppendValue(out, field, names);
            first = false;
        });
        out += '\n';
        if (!flush(false))
            return false;
    }
    return flush(true);
}

std::string FormatSystemText(const SystemDescription& d) {
    std::string text;
    WriteSystemText(d, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

bool WriteSystemFile(const std::string& path, const SystemDescription& d, SystemFileError& error) {
    error = SystemFileError{path, 0, {}};
    if (std::optional<SystemProblem> p = CheckSystem(d)) {
        error.what = "not saved: " + WhereIs(d, p->object) + p->what;
        return false;
    }
    return ReplaceWholeFileFrom(
        path, [&d](const ByteSink& sink) { return WriteSystemText(d, sink); }, error.what);
}
