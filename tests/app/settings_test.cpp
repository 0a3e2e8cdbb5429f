// The settings file, whatever it holds or is.
#include "recentfiles.h"
#include "windowtest.h"

#include <wx/dir.h>

#include <functional>
#include <map>
#include <unistd.h>

namespace {

// The settings file may hold anything, or be anything. Each case starts the
// window on a scratch configuration folder made so: the window starts and
// opens a file with no box from the toolkit, says once in the status line
// when the settings could not be read or saved, and keeps what it could not
// understand: moved aside whole, or left as it is.
struct SettingsCase {
    const char* name;
    std::function<void(const wxString& folder)> make;  // folder: where quorlview.conf goes
    const char* told;  // how the status line begins once it tells, or nullptr when all is well
    enum { atstart, atsave } when;
    enum { read, movedaside, leftasitis } kept;
    bool needsnonroot;  // root reads and writes whatever the file's mode
};

std::string randombytes(std::size_t count)
{
    std::string bytes(count, '\0');
    unsigned state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 16);
    }
    return bytes;
}

void writebytes(const wxString& path, const std::string& bytes)
{
    wxFile(path, wxFile::write).Write(bytes.data(), bytes.size());
}

// The folder's entries and what each holds: a folder as "<folder>", a file
// bigger than any settings file by its size, one that cannot be read as
// "<unreadable>".
std::map<wxString, std::string> contents(const wxString& folder)
{
    std::map<wxString, std::string> found;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name); more; more = dir.GetNext(&name)) {
        const wxString path = folder + "/" + name;
        std::string bytes = "<folder>";
        if (!wxDirExists(path) && !wxFile::Access(path, wxFile::read)) {
            bytes = "<unreadable>";
        } else if (!wxDirExists(path)) {
            wxFile file(path);
            const auto size = static_cast<std::size_t>(file.Length());
            bytes = "<" + std::to_string(size) + " bytes>";
            if (size <= (1 << 20)) {
                bytes.resize(size);
                file.Read(bytes.data(), bytes.size());
            }
        }
        found[name] = bytes;
    }
    return found;
}

void openthrough(MainFrame* window, const wxString& path)
{
    wxCommandEvent open(wxEVT_MENU, ID_OPEN);
    open.SetEventObject(window);
    wxTEST_DIALOG(window->ProcessWindowEvent(open), ExpectOpen(path));
}

// XDG_CONFIG_HOME set to a scratch folder for the life of the object.
class ScratchConfigHome {
public:
    ScratchConfigHome() : home(wxFileName::CreateTempFileName("quorlview-settings"))
    {
        wxRemoveFile(home);
        wxMkdir(home);
        wxGetEnv("XDG_CONFIG_HOME", &before_);
        wxSetEnv("XDG_CONFIG_HOME", home);
    }
    ~ScratchConfigHome()
    {
        wxChmod(home + "/quorlview", 0700);
        wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
        wxSetEnv("XDG_CONFIG_HOME", before_);
    }
    ScratchConfigHome(const ScratchConfigHome&) = delete;
    ScratchConfigHome& operator=(const ScratchConfigHome&) = delete;

    const wxString home;

private:
    wxString before_;
};

// clang-format off
const SettingsCase settingscases[] = {
    {"Healthy", [](const wxString& f) { writebytes(f + "/quorlview.conf", "[Options]\nReloadWhenFilesChange=0\n"); }, nullptr, SettingsCase::atstart, SettingsCase::read, false},
    {"RandomBytes", [](const wxString& f) { writebytes(f + "/quorlview.conf", randombytes(64 << 10)); }, "The settings could not be read (it is not a settings file): the file was kept as ", SettingsCase::atstart, SettingsCase::movedaside, false},
    {"InvalidUtf8", [](const wxString& f) { writebytes(f + "/quorlview.conf", "[RecentFiles]\nfile1=/tmp/\xff\xfe.qrl\n"); }, "The settings could not be read (it is not a settings file)", SettingsCase::atstart, SettingsCase::movedaside, false},
    {"EntryWithoutName", [](const wxString& f) { writebytes(f + "/quorlview.conf", "[RecentFiles]\n=x\n"); }, "The settings could not be read (it is not a settings file)", SettingsCase::atstart, SettingsCase::movedaside, false},
    {"TwoHundredMegabytes", [](const wxString& f) { writebytes(f + "/quorlview.conf", ""); ASSERT_EQ(truncate((f + "/quorlview.conf").fn_str(), 200 << 20), 0); }, "The settings could not be read (it holds 209715200 bytes", SettingsCase::atstart, SettingsCase::movedaside, false},
    {"FolderInItsPlace", [](const wxString& f) { wxMkdir(f + "/quorlview.conf"); }, "The settings in ", SettingsCase::atstart, SettingsCase::leftasitis, false},
    {"ItsFolderAPlainFile", [](const wxString& f) { wxFileName::Rmdir(f); writebytes(f, "not a folder"); }, "The settings in ", SettingsCase::atstart, SettingsCase::leftasitis, false},
    {"Unreadable", [](const wxString& f) { writebytes(f + "/quorlview.conf", "[Options]\n"); wxChmod(f + "/quorlview.conf", 0); }, "The settings in ", SettingsCase::atstart, SettingsCase::leftasitis, true},
    {"ReadOnlyFolder", [](const wxString& f) { writebytes(f + "/quorlview.conf", "[Options]\n"); wxChmod(f, 0500); }, "The settings could not be saved in ", SettingsCase::atsave, SettingsCase::leftasitis, true},
};
// clang-format on

class SettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFile, NeverStopsTheViewerAndIsNeverLost)
{
    const SettingsCase& c = GetParam();
    if (c.needsnonroot && geteuid() == 0)
        GTEST_SKIP() << "root reads and writes files whatever their mode";
    const ScratchConfigHome scratch;
    const wxString folder = scratch.home + "/quorlview";
    wxMkdir(folder);
    c.make(folder);
    const auto made = contents(scratch.home);
    const auto madeinfolder = contents(folder);

    quorlscript::clear();
    wxWeakRef<MainFrame> window = new MainFrame();
    window->Show(true);
    wxYield();
    wxLog::FlushActive();
    const auto status = [&window] { return window->GetStatusBar()->GetStatusText(0); };
    const bool toldatstart = c.told && c.when == SettingsCase::atstart;
    if (toldatstart)
        EXPECT_TRUE(status().StartsWith(c.told)) << status();
    else
        EXPECT_EQ(status(), "No file");

    // The window works; a save that fails is told at the first, once.
    openthrough(window, fixture("first.qrl"));
    EXPECT_EQ(window->listBox->rowcount(), 2u);
    if (c.told && !toldatstart)
        EXPECT_TRUE(status().StartsWith(fixture("first.qrl") + ". " + c.told)) << status();
    else
        EXPECT_EQ(status(), fixture("first.qrl"));
    openthrough(window, fixture("second.qrl"));
    EXPECT_EQ(status(), fixture("second.qrl"));
    window->Destroy();
    wxYield();
    wxLog::FlushActive();

    const auto savedhere = [](const std::string& bytes) {
        return bytes.find(fixture("second.qrl").utf8_string()) != std::string::npos;
    };
    auto now = contents(folder);
    switch (c.kept) {
    case SettingsCase::read:
        EXPECT_EQ(now.size(), 1u);
        EXPECT_TRUE(savedhere(now["quorlview.conf"]));
        break;
    case SettingsCase::movedaside:
        EXPECT_EQ(now.size(), 2u);
        EXPECT_TRUE(now["quorlview.conf.broken"] == madeinfolder.at("quorlview.conf"));
        EXPECT_TRUE(savedhere(now["quorlview.conf"]));
        break;
    case SettingsCase::leftasitis:
        EXPECT_TRUE(contents(scratch.home) == made && now == madeinfolder) << "what was there changed";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFile, ::testing::ValuesIn(settingscases),
                         [](const ::testing::TestParamInfo<SettingsCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
