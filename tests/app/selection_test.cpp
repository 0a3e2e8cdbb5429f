// What acts on the selected variable: Copy, Copy Name and the context menu.
#include "windowtest.h"

#include <cstring>
#include <memory>

namespace {

// Edit > Copy puts the selected variable's value on the clipboard as the
// Data box renders it, whole and in any script; Copy Name its name. With
// nothing selected both are disabled.
TEST_F(Window, CopyPutsTheValueOrTheNameOnTheClipboardWhole)
{
    open(fixture("types.qrl"));
    EXPECT_FALSE(enabled(frame, wxID_COPY));
    EXPECT_FALSE(enabled(frame, ID_COPYNAME));
    frame->listBox->selectrow(0);
    EXPECT_TRUE(enabled(frame, wxID_COPY));
    command(wxID_COPY);
    const wxString value = details(0).message.AfterFirst('\n').BeforeFirst('\n').Mid(strlen("Value: "));
    EXPECT_EQ(clipboardtext(), value);
    command(ID_COPYNAME);
    EXPECT_EQ(clipboardtext(), frame->listBox->rowname(0));

    open(readingfixture("non-ascii.qrl"));
    const int last = static_cast<int>(frame->listBox->rowcount()) - 1;
    frame->listBox->selectrow(last);
    command(wxID_COPY);
    EXPECT_EQ(clipboardtext(), details(last).message.AfterFirst('\n').BeforeFirst('\n').Mid(strlen("Value: ")));

    command(ID_CLOSE);
    open(hostile().huge);
    frame->listBox->selectrow(0);
    command(wxID_COPY);
    EXPECT_EQ(clipboardtext(), wxString(1 << 20, 'v'));
    command(ID_COPYNAME);
    EXPECT_EQ(clipboardtext(), wxString(1 << 20, 'n'));
}

// The list's context menu offers Show, Copy Value and Copy Name, the items
// of the window's own commands.
TEST_F(Window, ContextMenuOffersShowAndCopy)
{
    const std::unique_ptr<wxMenu> menu(MainFrame::makecontextmenu());
    ASSERT_EQ(menu->GetMenuItemCount(), 4u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), ID_SHOW);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Show");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetId(), wxID_COPY);
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), "Copy Value");
    EXPECT_EQ(menu->FindItemByPosition(2)->GetId(), ID_COPYNAME);
    EXPECT_EQ(menu->FindItemByPosition(2)->GetItemLabelText(), "Copy Name");
    EXPECT_EQ(menu->FindItemByPosition(3)->GetId(), ID_OPENINEDITOR);

    open(fixture("first.qrl"));
    frame->listBox->selectrow(1);
    Box box;
    wxTEST_DIALOG(command(ID_SHOW), ExpectBox(box));
    EXPECT_EQ(box.message, "Name: b\nValue: x\nType: STRING");
}

// A right click on a row selects it and opens the context menu; the Menu
// key opens it for the selected row.
TEST_F(Window, ARightClickOrTheMenuKeyOpensTheContextMenu)
{
    open(fixture("first.qrl"));
    frame->listBox->selectrow(1);
    int opened = 0;
    frame->Bind(wxEVT_MENU_OPEN, [&opened, this](wxMenuEvent& event) {
        if (event.IsPopup()) {
            ++opened;
            frame->CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
        }
        event.Skip();
    });
    const auto waitformenu = [&opened](int count) {
        waituntil([&] { return !(opened < count); }, 2000);
        return opened;
    };
    frame->Raise();
    frame->listBox->SetFocus();
    wxYield();
    wxUIActionSimulator pointer;
    const wxDataViewItem first = static_cast<wxDataViewVirtualListModel*>(frame->listBox->GetModel())->GetItem(0);
    pointer.MouseMove(frame->listBox->ClientToScreen(frame->listBox->GetItemRect(first).GetPosition() + wxPoint(8, 4)));
    pointer.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(waitformenu(1), 1);
    EXPECT_EQ(frame->listBox->selectedrow(), 0);

    frame->listBox->selectrow(1);
    frame->listBox->SetFocus();
    wxYield();
    pointer.Char(WXK_MENU);
    EXPECT_EQ(waitformenu(2), 2);
    EXPECT_EQ(frame->listBox->selectedrow(), 1);
}

}  // namespace
