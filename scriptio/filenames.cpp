/*
 * Turns file names from bytes into toolkit strings and back through one shared converter, and
 * makes a lossy copy for display that no longer leads back to the file.
 */
#include "filenames.h"

namespace {

// wxMBConvUTF8 keeps a byte outside UTF-8 as U+100000 plus the byte.
constexpr wxUint32 firstkeptbyte = 0x100000;
constexpr wxUint32 lastkeptbyte = firstkeptbyte + 0xFF;

}  // namespace

wxMBConv& filenameconversion()
{
    // Built on the first call and kept until exit, since wxConvFileName goes on pointing at it.
    static wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

void usefilenamebytes()
{
    wxConvFileName = &filenameconversion();
}

FileNameArguments::FileNameArguments(int argc, char** argv)
{
    arguments_.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
        arguments_.emplace_back(argv[i], filenameconversion());
    // Each string in place now: the pointers stay valid.
    pointers_.reserve(arguments_.size() + 1);
    for (const wxString& argument : arguments_)
        pointers_.push_back(const_cast<wxChar*>(argument.wc_str()));
    // The null that ends an argv, beyond argc: hence the one extra place reserved.
    pointers_.push_back(nullptr);
}

std::string filenamebytes(const wxString& name)
{
    return name.ToStdString(filenameconversion());
}

wxString shownname(const wxString& name)
{
    wxString shown;
    shown.reserve(name.length());
    for (const wxUniChar c : name) {
        const wxUint32 value = c.GetValue();
        // Byte 0xE9, kept as U+1000E9, falls in the range and shows as U+FFFD.
        shown += value >= firstkeptbyte && value <= lastkeptbyte ? wxUniChar(0xFFFD) : c;
    }
    return shown;
}
