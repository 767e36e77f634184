// The checks of a body's name.
#include "core/body_name.h"

#include "core/system_file_text.h"

namespace {

// True when the UTF-8 text holds a C0 control, DEL or a C1 control (U+0080 .. U+009F, which
// UTF-8 writes as 0xC2 0x80 .. 0xC2 0x9F).
bool HoldsControl(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

} // namespace

std::string BodyNameProblem(std::string_view name) {
    if (name.empty())
        return {};
    if (!IsValidUtf8(name))
        return "name is not valid UTF-8 text";
    if (HoldsControl(name))
        return "name " + Quoted(name) + " holds a control character";
    if (name.size() > MAX_BODY_NAME_BYTES)
        return "name " + Quoted(name) + " is longer than " + std::to_string(MAX_BODY_NAME_BYTES) +
               " bytes";
    if (name.find(',') != std::string_view::npos)
        return "name " + Quoted(name) + " holds a comma";
    if (name.front() == ' ' || name.back() == ' ')
        return "name " + Quoted(name) + " begins or ends with a space";
    return {};
}
