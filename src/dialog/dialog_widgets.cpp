#include "dialog/dialog_local.h"

#include <FL/Fl.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/fl_draw.H>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Key names include "@", "&" and "/", which FLTK's own labels read as symbols, shortcut marks
// and menu paths: list entries are drawn and measured as plain text.
void draw_plain_label(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
    fl_font(label->font, label->size);
    fl_color(label->color);
    fl_draw(label->value, x, y, w, h, align, label->image, 0);
}

void measure_plain_label(const Fl_Label* label, int& w, int& h) {
    fl_font(label->font, label->size);
    fl_measure(label->value, w, h, 0);
}

Fl_Labeltype plain_labeltype() {
    static bool registered = false;
    if (!registered) Fl::set_labeltype(FL_FREE_LABELTYPE, draw_plain_label, measure_plain_label);
    registered = true;
    return FL_FREE_LABELTYPE;
}

bool all_digits(const char* text, int length) {
    for (int i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

} // namespace

ListBox::ListBox(int x, int y, int w, int h) : Fl_Choice(x, y, w, h) {}

void ListBox::set_entries(std::vector<Entry> entries) {
    entries_ = std::move(entries);
    items_.assign(entries_.size() + 1, Fl_Menu_Item{});
    for (size_t i = 0; i < entries_.size(); ++i) {
        items_[i].text = entries_[i].text.c_str();
        items_[i].user_data_ = reinterpret_cast<void*>(static_cast<long>(entries_[i].value));
        items_[i].labeltype_ = plain_labeltype();
    }
    // FLTK keeps the pointer and selects the first item; an empty menu must be none at all.
    menu(entries_.empty() ? nullptr : items_.data());
    redraw();
}

bool ListBox::select_value(int value) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].value != value) continue;
        Fl_Choice::value(static_cast<int>(i));
        return true;
    }
    Fl_Choice::value(-1);
    return false;
}

int ListBox::selected_value() const {
    const Fl_Menu_Item* item = mvalue();
    return item ? static_cast<int>(item->argument()) : -1;
}

NumberEdit::NumberEdit(int x, int y, int w, int h, int textSize)
    : Fl_Input(x, y, w, h), fullTextSize_(textSize) {
    textsize(textSize);
}

int NumberEdit::handle(int event) {
    switch (event) {
    case FL_KEYBOARD: {
        // Typed text other than digits is refused; editing keys and shortcuts pass.
        const char* text = Fl::event_text();
        int length = Fl::event_length();
        bool command = Fl::event_state(FL_CTRL | FL_ALT | FL_META) != 0;
        bool typed = length > 0 && static_cast<unsigned char>(text[0]) >= ' ' && text[0] != 0x7f;
        if (typed && !command && !all_digits(text, length)) return 1;
        break;
    }
    case FL_PASTE:
        if (!all_digits(Fl::event_text(), Fl::event_length())) return 1;
        break;
    case FL_PUSH:
    case FL_DRAG:
    case FL_RELEASE: {
        // The pointer places the cursor in the text where it is drawn, at the right edge.
        int inset = fit_text();
        x(x() + inset);
        w(w() - inset);
        int handled = Fl_Input::handle(event);
        x(x() - inset);
        w(w() + inset);
        redraw();
        return handled;
    }
    default:
        break;
    }
    return Fl_Input::handle(event);
}

void NumberEdit::set_number(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    value(text);
}

void NumberEdit::set_unsigned(unsigned number) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", number);
    value(text);
}

int NumberEdit::number() const {
    const char* text = value();
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    bool whole = end != text && *end == '\0' && errno == 0;
    if (!whole || parsed < INT_MIN || parsed > INT_MAX) return 0;
    return static_cast<int>(parsed);
}

int NumberEdit::fit_text() {
    // Fl_Input_ keeps a few pixels on each side of its text for the cursor.
    const int room = w() - Fl::box_dw(box()) - 6;
    int size = fullTextSize_, width = 0;
    for (;; --size) {
        fl_font(textfont(), size);
        width = static_cast<int>(fl_width(value(), this->size()) + 0.5);
        if (width <= room || size == 1) break;
    }
    textsize(size);
    return width < room ? room - width : 0;
}

void NumberEdit::draw() {
    // The text moves whenever it grows or shrinks, so every change repaints the whole edit.
    clear_damage(FL_DAMAGE_ALL);
    Fl_Boxtype b = box();
    draw_box(b, color());
    int inset = fit_text();
    drawtext(x() + Fl::box_dx(b) + inset, y() + Fl::box_dy(b), w() - Fl::box_dw(b) - inset,
             h() - Fl::box_dh(b));
}

DialogWindow::DialogWindow(int w, int h, const char* caption) : Fl_Double_Window(w, h, caption) {}

int DialogWindow::handle(int event) {
    Fl_Widget* focus = Fl::focus();
    if (focus && focus != this && contains(focus)) controlFocused_ = true;
    // FLTK would focus the first control as the window gains the focus; the dialog keeps it on
    // the window until a control has been chosen, and from then on FLTK brings that one back.
    if (event == FL_FOCUS && !controlFocused_) return 1;
    if (event == FL_KEYBOARD && focus == this && Fl::event_key() == FL_Tab)
        return Fl_Double_Window::handle(FL_FOCUS);
    return Fl_Double_Window::handle(event);
}

namespace {

// A multi-line output wraps its text and scrolls with the keyboard once clicked; unlike FLTK's
// text display it is made without asking the display for fonts, so tests build it headless.
class TextPanel : public Fl_Multiline_Output {
  public:
    TextPanel(int x, int y, int w, int h, int textSize) : Fl_Multiline_Output(x, y, w, h) {
        textsize(textSize);
        wrap(1);
    }
};

} // namespace

Fl_Widget* new_text_panel(int x, int y, int w, int h, int textSize) {
    return new TextPanel(x, y, w, h, textSize);
}

void set_panel_text(Fl_Widget* panel, const std::string& text) {
    static_cast<TextPanel*>(panel)->value(text.c_str());
}

std::string panel_text(Fl_Widget* panel) {
    return static_cast<TextPanel*>(panel)->value();
}
