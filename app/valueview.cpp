/*
 * Shows read-only text in a window for a sizer to place: under GTK a wrapping label inside a
 * scrolled window, otherwise a wxTextCtrl. The GTK constructor keeps both the label, which holds
 * and measures the text, and the native window around it, which scrolls and carries the requested
 * size. fitheight measures at the window's current width, so it has an effect only after a layout
 * has given it one. Message box labels get the same wrapping through a process-wide signal hook.
 */
#include "valueview.h"

#include <algorithm>

#ifdef __WXGTK__
#include <wx/nativewin.h>

#include <gtk/gtk.h>
#else
#include <wx/textctrl.h>
#endif

#ifdef __WXGTK__

void withouthyphens(void* gtklabel)
{
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    gtk_label_set_attributes(GTK_LABEL(gtklabel), attributes);
    // The label holds its own reference to the list, so the one from pango_attr_list_new is
    // dropped here.
    pango_attr_list_unref(attributes);
}

ValueView::ValueView(wxWindow* parent, const wxString& name)
{
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_selectable(GTK_LABEL(label), TRUE);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    // A word is split only when it is too long for a line; otherwise the longest word would set
    // the least width.
    gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_yalign(GTK_LABEL(label), 0);
    withouthyphens(label);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(scrolled), label);
    // A label cannot scroll by itself, so GTK has put a viewport between it and the scrolled
    // window.
    GtkWidget* viewport = gtk_bin_get_child(GTK_BIN(scrolled));
    if (GTK_IS_VIEWPORT(viewport))
        gtk_viewport_set_shadow_type(GTK_VIEWPORT(viewport), GTK_SHADOW_NONE);
    gtk_widget_show_all(scrolled);
    label_ = label;
    window_ = new wxNativeWindow(parent, wxID_ANY, scrolled);
    window_->SetName(name);
    // The sizer, not the label's longest line, decides the width; below
    // three lines' height GTK cannot fit the scroll bar's parts.
    window_->SetMinSize(wxSize(20, 60));
}

void ValueView::settext(const wxString& text)
{
    // Set as plain text, not markup, so "<" and "&" in a value show as they are.
    gtk_label_set_text(GTK_LABEL(label_), text.utf8_str());
    GtkAdjustment* top = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(window_->GetHandle()));
    // Otherwise a new value could appear scrolled to where the last one was left.
    gtk_adjustment_set_value(top, 0);
}

wxString ValueView::text() const
{
    return wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(label_)));
}

bool ValueView::fitheight(int most)
{
    const int width = window_->GetSize().x;
    if (width <= 0)
        return false;
    gint minimum = 0;
    gint natural = 0;
    gtk_widget_get_preferred_height_for_width(GTK_WIDGET(label_), width, &minimum, &natural);
    const int least = 60;
    // With most 200, a natural height of 100 gives 102 and one of 500 gives 200, which scrolls.
    // The inner max keeps the bounds in order when most is under 60, as std::clamp requires.
    const int height = std::clamp(natural + 2, least, std::max(least, most));
    // Compared with the height last asked for, not the actual one, so a repeated call with nothing
    // changed returns false.
    if (window_->GetMinSize().y == height)
        return false;
    window_->SetMinSize(wxSize(20, height));
    return true;
}

namespace {

// A message box's wrapping labels get their way of breaking as they join the
// box, before the box is first sized: changed when it shows, the box would
// appear at its unwrapped width first and be placed by it.
gboolean onjoined(GSignalInvocationHint*, guint, const GValue* parameters, gpointer)
{
    auto* widget = static_cast<GtkWidget*>(g_value_get_object(&parameters[0]));
    // The signal comes from widgets of every kind and also when one leaves its window, hence the
    // checks.
    if (GTK_IS_LABEL(widget) && gtk_label_get_line_wrap(GTK_LABEL(widget)) &&
        GTK_IS_MESSAGE_DIALOG(gtk_widget_get_toplevel(widget))) {
        gtk_label_set_line_wrap_mode(GTK_LABEL(widget), PANGO_WRAP_WORD_CHAR);
        withouthyphens(widget);
    }
    return TRUE;  // for every box to come
}

}  // namespace

void wrapmessageboxes()
{
    static const gulong hook = g_signal_add_emission_hook(g_signal_lookup("hierarchy-changed", GTK_TYPE_WIDGET), 0,
                                                          onjoined, nullptr, nullptr);
    (void)hook;
}

#else

bool ValueView::fitheight(int)
{
    return false;
}

ValueView::ValueView(wxWindow* parent, const wxString& name)
    : window_(new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                             wxTE_READONLY | wxTE_MULTILINE | wxTE_BESTWRAP | wxBORDER_NONE, wxDefaultValidator, name))
{
}

void ValueView::settext(const wxString& text)
{
    // ChangeValue, unlike SetValue, sends no text event.
    static_cast<wxTextCtrl*>(window_)->ChangeValue(text);
}

wxString ValueView::text() const
{
    return static_cast<wxTextCtrl*>(window_)->GetValue();
}

#endif
