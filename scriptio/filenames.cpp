#include "filenames.h"

namespace {

// wxMBConvUTF8 keeps a byte outside UTF-8 as U+100000 plus the byte.
constexpr wxUint32 firstkeptbyte = 0x100000;
constexpr wxUint32 lastkeptbyte = firstkeptbyte + 0xFF;

}  // namespace

wxMBConv& filenameconversion()
{
    static wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

void usefilenamebytes()
{
    wxConvFileName = &filenameconversion();
}

std::vector<wxString> commandlinearguments(int argc, char** argv)
{
    std::vector<wxString> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
        arguments.emplace_back(argv[i], filenameconversion());
    return arguments;
}

std::string filenamebytes(const wxString& name)
{
    const wxCharBuffer bytes = name.mb_str(filenameconversion());
    return std::string(bytes.data(), bytes.length());
}

wxString shownname(const wxString& name)
{
    wxString shown;
    shown.reserve(name.length());
    for (const wxUniChar c : name) {
        const wxUint32 value = c.GetValue();
        shown += value >= firstkeptbyte && value <= lastkeptbyte ? wxUniChar(0xFFFD) : c;
    }
    return shown;
}
