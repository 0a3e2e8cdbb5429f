// The window as a person sees it: its main states, each left as a
// screenshot for whoever changes the window to open and look at, and each
// checked for text that does not fit: every label, link, check box, button
// and read-only field shows its whole text, unless the code chose to shorten
// it with an ellipsis. ctest runs these with QUORLVIEW_SCREENSHOTS naming the
// folder and a suffix for the run (German, GDK_SCALE=2, a dark theme).
#include "changesdialog.h"
#include "checkboxclick.h"
#include "findbar.h"
#include "windowtest.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// Each top-level window that shows, as GTK knows them (message boxes are
// GTK's own dialogs, which wx does not list).
std::vector<GtkWindow*> shownwindows()
{
    std::vector<GtkWindow*> windows;
    GList* all = gtk_window_list_toplevels();
    for (GList* item = all; item != nullptr; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (gtk_widget_get_mapped(GTK_WIDGET(window)) && gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL)
            windows.push_back(window);
    }
    g_list_free(all);
    return windows;
}

// A window's place on the screen, its frame included.
wxRect onscreen(GtkWindow* window)
{
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(window)), &frame);
    return {frame.x, frame.y, frame.width, frame.height};
}

void settle()
{
    letrun(300);
}

// Saves what shows of every window as NAME<suffix>.png in the folder ctest
// names.
void shoot(const char* name)
{
    const char* folder = std::getenv("QUORLVIEW_SCREENSHOTS");
    if (!folder)
        return;
    settle();
    wxRect area;
    for (GtkWindow* window : shownwindows())
        area = area.IsEmpty() ? onscreen(window) : area.Union(onscreen(window));
    area.Intersect(wxDisplay().GetGeometry());
    ASSERT_FALSE(area.IsEmpty());
    // What the X server shows there, as a person sees it.
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.x, area.y, area.width, area.height);
    ASSERT_NE(shot, nullptr);
    const char* suffix = std::getenv("QUORLVIEW_SCREENSHOT_SUFFIX");
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString path = wxString(folder) + "/" + name + (suffix ? suffix : "") + ".png";
    EXPECT_TRUE(gdk_pixbuf_save(shot, path.utf8_str(), "png", nullptr, nullptr)) << path;
    g_object_unref(shot);
}

// What text a control shows, and whether the code lets it be cut with an
// ellipsis.
bool mayshorten(wxWindow* control)
{
    return control->HasFlag(wxST_ELLIPSIZE_START) || control->HasFlag(wxST_ELLIPSIZE_MIDDLE) ||
           control->HasFlag(wxST_ELLIPSIZE_END);
}

// The controls under top whose text does not fit, as "name: text".
std::vector<std::string> cuttexts(wxWindow* top)
{
    std::vector<std::string> cut;
    const std::function<void(wxWindow*)> visit = [&](wxWindow* window) {
        if (!window->IsShownOnScreen())
            return;
        const bool empty = window->GetLabel().Strip(wxString::both).empty();
        int needed = -1;
        if (dynamic_cast<wxStaticText*>(window) || dynamic_cast<wxHyperlinkCtrl*>(window) ||
            dynamic_cast<wxCheckBox*>(window) || dynamic_cast<wxButton*>(window)) {
            if (!mayshorten(window) && !empty)
                needed = window->GetBestSize().x;
        } else if (auto* field = dynamic_cast<wxTextCtrl*>(window); field && !field->IsEditable()) {
            if (!field->IsMultiLine())
                needed = field->GetTextExtent(field->GetValue()).x;
            window = field;
        }
        int width = needed >= 0 && dynamic_cast<wxTextCtrl*>(window) ? window->GetClientSize().x : window->GetSize().x;
        // What the parent cuts off does not show either.
        if (wxWindow* parent = window->GetParent(); parent && !window->IsTopLevel())
            width = std::min(width, parent->GetClientSize().x - window->GetPosition().x);
        if (needed > width)
            cut.push_back((window->GetName() + ": " + window->GetLabel()).utf8_string() + " needs " +
                          std::to_string(needed) + " px, has " + std::to_string(width));
        for (wxWindow* child : window->GetChildren())
            visit(child);
    };
    visit(top);
    return cut;
}

class Screenshots : public Window {
protected:
    // Only this test's window shows (the program's own start-up window may
    // still be up), over anything else.
    void SetUp() override
    {
        Window::SetUp();
        for (wxWindow* window : wxTopLevelWindows)
            if (window != frame)
                window->Hide();
        frame->Raise();
    }

    // The script the states show: a long value without spaces, a reference,
    // names that match "port".
    wxString script(const std::string& text)
    {
        if (path_.empty()) {
            path_ = wxFileName::CreateTempFileName("quorlview-screens");
            wxRemoveFile(path_);
            path_ += ".qrl";
        }
        wxFile(path_, wxFile::write).Write(text.data(), text.size());
        return path_;
    }
    void TearDown() override
    {
        if (!path_.empty())
            wxRemoveFile(path_);
        Window::TearDown();
    }

    // At the default size and at a large one, nothing is cut that the code
    // does not shorten.
    void checklayout(const char* state)
    {
        for (const wxSize size : {wxSize(500, 500), wxSize(1000, 760)}) {
            frame->SetSize(size);
            settle();
            EXPECT_EQ(cuttexts(frame), std::vector<std::string>{}) << state << " at " << size.x << " x " << size.y;
        }
        frame->SetSize(wxSize(500, 500));
    }

    static std::string first()
    {
        return "integer@port = 8080;\n"
               "string@motd = \"Welcome_to_the_lantern_service_where_every_value_shows_as_it_is\";\n"
               "integer@backup = $port;\n"
               "string@host = \"lantern.example.org\";\n"
               "boolean@portable = true;\n";
    }

private:
    wxString path_;
};

TEST_F(Screenshots, FirstStart)
{
    checklayout("first start");
    shoot("first-start");
}

TEST_F(Screenshots, ASelectedValue)
{
    open(script(first()));
    frame->listBox->selectrow(1);
    frame->showselected();
    checklayout("a selected value");
    shoot("selected-value");
    frame->listBox->selectrow(2);
    frame->showselected();
    checklayout("a value from a reference");
}

// The pane's warning of a statement that does what its writer most likely
// did not mean.
TEST_F(Screenshots, AWarningInThePane)
{
    open(script("integer@port=8080;\nstring@motd = \"hello world\";\n"));
    frame->listBox->selectrow(0);
    frame->showselected();
    checklayout("a warning");
    shoot("warning");
    frame->SetSize(wxSize(1000, 760));
    shoot("warning-large");
    frame->SetSize(wxSize(500, 500));
}

// Sorted by name, descending, by two clicks on its header, with every column
// shown: the header marks the order.
TEST_F(Screenshots, TheListSortedWithEveryColumn)
{
    open(script(first()));
    toggle(frame, ID_COLUMNORIGIN);
    for (int click = 0; click < 2; ++click)
        gtk_tree_view_column_clicked(
            GTK_TREE_VIEW_COLUMN(frame->listBox->viewcolumn(VariableList::name)->GetGtkHandle()));
    selectnamed(frame, "motd");
    frame->showselected();
    checklayout("the list sorted, every column shown");
    shoot("sorted-columns");
    frame->SetSize(wxSize(1000, 760));
    settle();
    shoot("sorted-columns-large");
    frame->SetSize(wxSize(500, 500));
    toggle(frame, ID_COLUMNORIGIN);
}

TEST_F(Screenshots, TheFindBarFiltering)
{
    open(script(first()));
    command(ID_FIND);
    frame->findBar->field()->ChangeValue("port");
    click(frame->findBar->onlymatches(), true);
    waituntil([&] { return !(frame->matching()); }, 2500);
    checklayout("the find bar filtering");
    shoot("find-filtering");
}

// A reload that changed, added and removed names; the pane of a changed one;
// View > Changes, shown for real and closed by the test.
TEST_F(Screenshots, AReloadsChanges)
{
    open(script(first()));
    script("integer@port = 8081;\n"
           "string@motd = \"Welcome_to_the_lantern_service_where_every_value_shows_as_it_is_and_changed\";\n"
           "integer@backup = $port;\n"
           "boolean@portable = false;\n"
           "integer@fresh = 2;\n");
    command(ID_RELOAD);
    frame->listBox->selectrow(0);
    frame->showselected();
    checklayout("a reload's changes");
    shoot("reload-changes");

    bool seen = false;
    frame->CallAfter([&seen] {
        settle();
        for (wxWindow* window : wxTopLevelWindows) {
            auto* changes = dynamic_cast<ChangesDialog*>(window);
            if (!changes)
                continue;
            seen = true;
            changes->select(1);
            settle();
            EXPECT_EQ(cuttexts(changes), std::vector<std::string>{});
            shoot("view-changes");
            changes->EndModal(wxID_CANCEL);
        }
    });
    command(ID_CHANGES);
    EXPECT_TRUE(seen);
}

// The error box of a script error and the Data box of a long value, shown
// for real and closed by the test: no box is wider than the screen's work
// area, however long its text.
TEST_F(Screenshots, AnErrorBoxAndTheDataBoxOfALongValue)
{
    const auto boxinscreen = [this](const char* name) {
        frame->CallAfter([name] {
            settle();
            for (GtkWindow* window : shownwindows()) {
                if (!GTK_IS_MESSAGE_DIALOG(window))
                    continue;
                EXPECT_LE(onscreen(window).width, wxDisplay().GetClientArea().width) << name;
                shoot(name);
                gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
                return;
            }
            ADD_FAILURE() << "no box showed for " << name;
        });
    };
    boxinscreen("error-box");
    frame->openfiles(wxArrayString(1, script("integer@port = 8080;\nstring@motd = \"unended;\nbyte@b = 1;\n"
                                             "integer@x = $nosuchname $and more;\n"
                                             "garbage here;\n")));
    settle();

    open(script("string@long = " + std::string(2000, 'w') + ";\n"));
    frame->listBox->selectrow(static_cast<int>(frame->listBox->rowcount()) - 1);
    boxinscreen("data-box");
    doubleclick();
}

}  // namespace
