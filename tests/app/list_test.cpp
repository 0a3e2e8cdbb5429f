// The list as a table: its columns, the orders a header click or View > Sort
// gives, the rows a reload marks, and what it remembers.
#include "checkboxclick.h"
#include "findbar.h"
#include "windowtest.h"

#include <gtk/gtk.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// A click on a column's header, as GTK reports the user's.
void clickheader(MainFrame* frame, VariableList::Column column)
{
    gtk_tree_view_column_clicked(GTK_TREE_VIEW_COLUMN(frame->listBox->viewcolumn(column)->GetGtkHandle()));
}

// The header that shows the order, and which way: "Name ascending", or
// nothing in the file's order.
std::string sortindicator(MainFrame* frame)
{
    const char* const titles[] = {"Name", "Value", "Type", "Defined In"};
    std::string shown;
    for (unsigned c = 0; c < VariableList::columns; ++c) {
        auto* column =
            GTK_TREE_VIEW_COLUMN(frame->listBox->viewcolumn(static_cast<VariableList::Column>(c))->GetGtkHandle());
        if (gtk_tree_view_column_get_sort_indicator(column))
            shown += std::string(titles[c]) +
                     (gtk_tree_view_column_get_sort_order(column) == GTK_SORT_ASCENDING ? " ascending" : " descending");
    }
    return shown;
}

bool checked(MainFrame* frame, int id)
{
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return frame->GetMenuBar()->FindItem(id)->IsChecked();
}

// Each step is a header click or an item of View > Sort; after it the rows
// stand in the order given, the header shows it, and the menu says so.
TEST_F(Window, SortsByAHeaderOrViewSortEitherWayAndBackToTheFilesOrder)
{
    struct Step {
        const char* action;
        Names rows;
        const char* indicator;
        int checkeditem;
    };
    const Names fileorder{"port10", "Port2", "port2", "flag", "small", "ratio", "big", "alpha"};
    // clang-format off
    const std::vector<Step> steps{
        // Natural order, ASCII letters without their case, ties in the file's order either way.
        {"click Name",  {"alpha", "big", "flag", "Port2", "port2", "port10", "ratio", "small"}, "Name ascending", ID_SORTNAME},
        {"click Name",  {"small", "ratio", "port10", "Port2", "port2", "flag", "big", "alpha"}, "Name descending", ID_SORTNAME},
        {"click Name",  fileorder, "", ID_SORTFILEORDER},
        // By type ID: INTEGER, BOOLEAN, STRING, BIGNUM, BYTE, FLOAT.
        {"click Type",  {"port10", "port2", "flag", "Port2", "alpha", "big", "small", "ratio"}, "Type ascending", ID_SORTTYPE},
        // Another header starts ascending there.
        {"click Value", {"flag", "port2", "ratio", "small", "port10", "big", "alpha", "Port2"}, "Value ascending", ID_SORTVALUE},
        {"click Value", {"Port2", "alpha", "big", "port10", "small", "ratio", "port2", "flag"}, "Value descending", ID_SORTVALUE},
        {"menu Type",   {"ratio", "small", "big", "Port2", "alpha", "flag", "port10", "port2"}, "Type descending", ID_SORTTYPE},
        {"menu Descending", {"port10", "port2", "flag", "Port2", "alpha", "big", "small", "ratio"}, "Type ascending", ID_SORTTYPE},
        {"menu Name",   {"alpha", "big", "flag", "Port2", "port2", "port10", "ratio", "small"}, "Name ascending", ID_SORTNAME},
        {"menu File Order", fileorder, "", ID_SORTFILEORDER},
    };
    // clang-format on
    const std::map<std::string, std::function<void()>> actions{
        {"click Name", [this] { clickheader(frame, VariableList::name); }},
        {"click Value", [this] { clickheader(frame, VariableList::value); }},
        {"click Type", [this] { clickheader(frame, VariableList::type); }},
        {"menu Name", [this] { command(ID_SORTNAME); }},
        {"menu Type", [this] { command(ID_SORTTYPE); }},
        {"menu File Order", [this] { command(ID_SORTFILEORDER); }},
        {"menu Descending", [this] { toggle(frame, ID_SORTDESCENDING); }},
    };
    open(fixture("sorting.qrl"));
    EXPECT_EQ(listed(), fileorder);
    EXPECT_TRUE(checked(frame, ID_SORTFILEORDER));
    EXPECT_FALSE(enabled(frame, ID_SORTDESCENDING));
    for (const Step& step : steps) {
        actions.at(step.action)();
        EXPECT_EQ(listed(), step.rows) << step.action;
        EXPECT_EQ(sortindicator(frame), step.indicator) << step.action;
        EXPECT_TRUE(checked(frame, step.checkeditem)) << step.action;
    }
    // Defined In sorts by nothing.
    clickheader(frame, VariableList::origin);
    EXPECT_EQ(listed(), fileorder);
}

// The order holds across Reload, Open and the filter, and the selected
// variable stays selected and in view; Find and Next Change go in the
// order shown.
TEST_F(Window, TheOrderHoldsAndTheSelectionStaysInView)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "integer@v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    const wxString path = hostile().write("order.qrl", text);
    open(path);
    selectnamed(frame, "v500");
    command(ID_SORTVALUE);
    toggle(frame, ID_SORTDESCENDING);
    // Once GTK has laid the rows out, as the user sees them.
    const auto inview = [this] {
        letrun(100);
        GtkTreePath* start = nullptr;
        GtkTreePath* end = nullptr;
        if (!gtk_tree_view_get_visible_range(GTK_TREE_VIEW(frame->listBox->GtkGetTreeView()), &start, &end))
            return false;
        const long first = gtk_tree_path_get_indices(start)[0];
        const long last = gtk_tree_path_get_indices(end)[0];
        gtk_tree_path_free(start);
        gtk_tree_path_free(end);
        return first <= frame->listBox->selectedrow() && frame->listBox->selectedrow() <= last;
    };
    EXPECT_EQ(selectedname(frame), "v500");
    EXPECT_EQ(frame->listBox->selectedrow(), 1499);
    EXPECT_TRUE(inview());

    hostile().write("order.qrl", text + "integer@v2000 = 2000;\ninteger@v1 = 5000;\n");
    command(ID_RELOAD);
    EXPECT_EQ(frame->listBox->rowname(0), "v1");
    EXPECT_EQ(frame->listBox->rowname(1), "v2000");
    EXPECT_EQ(selectedname(frame), "v500");
    EXPECT_TRUE(inview());
    command(ID_NEXTCHANGE);  // the next change in the order shown: wrapping to v1 at the top
    EXPECT_EQ(selectedname(frame), "v1");
    command(ID_NEXTCHANGE);
    EXPECT_EQ(selectedname(frame), "v2000");

    open(fixture("first.qrl"));  // a = 1 between v2 and v0, b = "x" before every number
    EXPECT_EQ(frame->listBox->rowname(0), "b");
    EXPECT_EQ(frame->listBox->rowname(frame->listBox->rowcount() - 2), "a");
    EXPECT_EQ(selectedname(frame), "v2000");

    frame->findBar->open();
    click(frame->findBar->onlymatches(), true);
    frame->findBar->field()->SetValue("v19");
    EXPECT_TRUE(waitforlist(frame, [] {
        Names names;  // by value, descending
        for (int i = 2000; i >= 0; --i)
            if (std::to_string(i).rfind("19", 0) == 0)
                names.push_back("v" + std::to_string(i));
        return names;
    }()));
    command(ID_SORTNAME);  // descending still
    EXPECT_EQ(frame->listBox->rowname(0), "v1999");
    EXPECT_EQ(frame->listBox->rowname(frame->listBox->rowcount() - 1), "v19");
    frame->findBar->close();
    EXPECT_TRUE(waitforlist(frame, [this] {
        Names names = listed();
        return names.size() == 2003 ? names : Names{};
    }()));
    EXPECT_EQ(frame->listBox->rowname(0), "v2000");
}

// Each type's value as the Data box renders it, on one line: control
// characters written as C writes them, a long value's beginning and an
// ellipsis; Defined In the file's name and the line, once shown.
TEST_F(Window, ColumnsShowEachVariableOnOneLine)
{
    open(fixture("types.qrl"));
    toggle(frame, ID_COLUMNORIGIN);
    for (std::size_t row = 0; row < frame->listBox->rowcount(); ++row) {
        const Box box = details(static_cast<int>(row));
        const wxString value = box.message.AfterFirst('\n').BeforeLast('\n').Mid(strlen("Value: "));
        EXPECT_EQ(frame->listBox->cell(row, VariableList::value), value) << row;
        EXPECT_EQ("Type: " + frame->listBox->cell(row, VariableList::type), box.message.AfterLast('\n')) << row;
        EXPECT_EQ(frame->listBox->cell(row, VariableList::origin), wxString::Format("types.qrl, line %zu", row + 2))
            << row;
    }
    EXPECT_EQ(frame->listBox->cell(0, VariableList::value), "-42");
    EXPECT_EQ(frame->listBox->cell(5, VariableList::type), "FLOAT");

    // What a file cannot hold, the engine's own callers can.
    quorlscript::editvar("s",
                         std::string("tab\there\nand\x1b"
                                     "escape\x7f"),
                         QRL_STRING);
    EXPECT_EQ(frame->listBox->cell(2, VariableList::value), "tab\\there\\nand\\x1Bescape\\x7F");
    quorlscript::editvar("s", std::string(300, 'x'), QRL_STRING);
    EXPECT_EQ(frame->listBox->cell(2, VariableList::value), wxString(200, 'x') + wxString::FromUTF8("\xe2\x80\xa6"));
    toggle(frame, ID_COLUMNORIGIN);
}

// Changed and added rows are bold after a reload, until the next Reload,
// Open or Close.
TEST_F(Window, TheLastReloadsChangesAreBold)
{
    const wxString path = hostile().write("marks.qrl", "integer@a = 1;\ninteger@b = 2;\ninteger@c = 3;\n");
    open(path);
    const auto bold = [this] {
        Names names;
        for (std::size_t row = 0; row < frame->listBox->rowcount(); ++row) {
            wxDataViewItemAttr attr;
            const wxDataViewItem item = static_cast<wxDataViewVirtualListModel*>(frame->listBox->GetModel())
                                            ->GetItem(static_cast<unsigned>(row));
            if (frame->listBox->GetModel()->GetAttr(item, VariableList::name, attr) && attr.GetBold())
                names.push_back(frame->listBox->rowname(row));
        }
        return names;
    };
    EXPECT_EQ(bold(), Names{});
    hostile().write("marks.qrl", "integer@a = 1;\ninteger@b = 5;\ninteger@d = 4;\n");
    command(ID_RELOAD);
    EXPECT_EQ(bold(), (Names{"b", "d"}));
    command(ID_SORTNAME);
    toggle(frame, ID_SORTDESCENDING);
    EXPECT_EQ(bold(), (Names{"d", "b"}));
    command(ID_SORTFILEORDER);
    command(ID_RELOAD);
    EXPECT_EQ(bold(), Names{});
    // The same names: the rows stay, the changed one shows its new value.
    hostile().write("marks.qrl", "integer@a = 1;\ninteger@b = 6;\ninteger@d = 4;\n");
    frame->listBox->selectrow(2);
    command(ID_RELOAD);
    EXPECT_EQ(bold(), Names{"b"});
    EXPECT_EQ(frame->listBox->cell(1, VariableList::value), "6");
    EXPECT_EQ(selectedname(frame), "d");
    hostile().write("marks.qrl", "integer@a = 2;\n");
    command(ID_RELOAD);
    EXPECT_EQ(bold(), Names{"a"});
    open(fixture("first.qrl"));
    EXPECT_EQ(bold(), Names{});
}

// View > Columns hides Value and Type and shows Defined In; which show and
// how wide each is are kept for the next start.
TEST_F(Window, ColumnsAreChosenAndRemembered)
{
    const auto shown = [this] {
        std::string columns;
        for (unsigned c = 0; c < VariableList::columns; ++c)
            columns += frame->listBox->columnshown(static_cast<VariableList::Column>(c)) ? "+" : "-";
        return columns;
    };
    EXPECT_EQ(shown(), "+++-");
    EXPECT_TRUE(checked(frame, ID_COLUMNVALUE));
    EXPECT_FALSE(checked(frame, ID_COLUMNORIGIN));
    toggle(frame, ID_COLUMNVALUE);
    toggle(frame, ID_COLUMNORIGIN);
    EXPECT_EQ(shown(), "+-++");
    const int width = frame->listBox->columnwidth(VariableList::name) + 37;
    frame->listBox->setcolumnwidth(VariableList::name, width);
    const auto closeandreopen = [this] {
        frame->Close(true);
        wxYield();
        frame = new MainFrame();
        frame->Show(true);
        wxYield();
    };
    closeandreopen();
    EXPECT_EQ(shown(), "+-++");
    EXPECT_FALSE(checked(frame, ID_COLUMNVALUE));
    EXPECT_EQ(frame->listBox->columnwidth(VariableList::name), width);
    // The next tests start as a first start does.
    toggle(frame, ID_COLUMNVALUE);
    toggle(frame, ID_COLUMNORIGIN);
    frame->listBox->setcolumnwidth(VariableList::name, width - 37);
    closeandreopen();
    EXPECT_EQ(shown(), "+++-");
}

}  // namespace
