// Menus as objects: items keep their own caption, check state, tag, radio
// group and click handler; a popup menu builds the native menu from them
// each time it opens, so the objects are the only state.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace win32 {

class MenuItem {
public:
    // caption "-" makes a separator; '&' marks the access letter.
    explicit MenuItem(std::string caption, int tag = 0, int groupIndex = 0, bool radioItem = false,
                      bool autoCheck = false);
    virtual ~MenuItem() = default;
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    std::string Caption;
    std::string Hint;
    int Tag;
    int GroupIndex;
    bool RadioItem;
    bool AutoCheck;          // toggles (or, for a radio item, checks) itself on click
    bool IsSubmenu = false;  // a submenu even while it has no items
    std::function<void(MenuItem&)> OnClick;

    bool Checked() const { return checked_; }
    // Checking a radio item unchecks the other items of its group.
    void SetChecked(bool checked);

    bool IsSeparator() const { return Caption == "-"; }
    MenuItem* Parent() const { return parent_; }

    // Children: fixed items are members of their form (not owned here);
    // generated items are owned by their parent until Clear().
    void Add(MenuItem& child);
    MenuItem& AddOwned(std::unique_ptr<MenuItem> child);
    void Clear();
    const std::vector<MenuItem*>& Items() const { return items_; }

    // Runs the click as the form framework does: auto-check first.
    void Click();

private:
    bool checked_ = false;
    MenuItem* parent_ = nullptr;
    std::vector<MenuItem*> items_;
    std::vector<std::unique_ptr<MenuItem>> owned_;
};

class PopupMenu : public MenuItem {
public:
    PopupMenu() : MenuItem("") {}

    // Raised before the menu shows, to fill or update items.
    std::function<void()> OnPopup;

    // Shows the menu with its top-left corner at (x, y) for the given owner
    // window, runs the chosen item's click and returns when the menu closed.
    void Popup(HWND owner, int x, int y);
};

}  // namespace win32
