/*
 * Holds the menu tree as MenuItem objects and turns it into a native popup each time it opens.
 * Each item links to its parent and keeps plain pointers to its children, owning only the
 * generated ones. SetChecked walks the parent's list to uncheck radio siblings. Popup raises
 * OnPopup, builds the native menu recursively with ids that index a command list, waits for the
 * choice and runs Click on the chosen item.
 */
#include "win32/Menu_win.h"

#include "win32/Handles_win.h"

#include <utility>

namespace win32 {

MenuItem::MenuItem(std::string caption, int tag, int groupIndex, bool radioItem, bool autoCheck)
    : Caption(std::move(caption)),
      Tag(tag),
      GroupIndex(groupIndex),
      RadioItem(radioItem),
      AutoCheck(autoCheck)
{
}

void MenuItem::SetChecked(bool checked)
{
    checked_ = checked;
    // Unchecking, a non-radio item or an item without a parent affects no other item.
    if (!checked || !RadioItem || !parent_)
        return;
    for (MenuItem* sibling : parent_->items_) {
        // Only radio siblings with the same GroupIndex are cleared: with groups 1, 1, 2, checking
        // the first item clears the second but leaves the group-2 item alone.
        if (sibling != this && sibling->RadioItem && sibling->GroupIndex == GroupIndex)
            sibling->checked_ = false;
    }
}

void MenuItem::Add(MenuItem& child)
{
    child.parent_ = this;
    items_.push_back(&child);
}

MenuItem& MenuItem::AddOwned(std::unique_ptr<MenuItem> child)
{
    MenuItem& item = *child;
    owned_.push_back(std::move(child));
    Add(item);
    return item;
}

void MenuItem::Clear()
{
    // items_ is cleared along with owned_, so no pointer to a destroyed owned child remains in the
    // list; fixed children are only dropped from it.
    items_.clear();
    owned_.clear();
}

void MenuItem::Click()
{
    if (AutoCheck)
        SetChecked(RadioItem ? true : !checked_);
    // A handler may pump messages and so see this item's submenu rebuilt:
    // run a copy, never the member it might destroy.
    const auto handler = OnClick;
    if (handler)
        handler(*this);
}

namespace {

// Builds the native menu for item's children; ids index into commands.
HMENU BuildNativeMenu(const MenuItem& item, std::vector<MenuItem*>& commands)
{
    HMENU menu = CreatePopupMenu();
    for (MenuItem* child : item.Items()) {
        if (child->IsSeparator()) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_ID;
        info.fType = MFT_STRING | (child->RadioItem ? MFT_RADIOCHECK : 0);
        info.fState = child->Checked() ? MFS_CHECKED : MFS_UNCHECKED;
        info.dwTypeData = const_cast<char*>(child->Caption.c_str());
        if (child->IsSubmenu || !child->Items().empty()) {
            info.fMask |= MIIM_SUBMENU;
            // The submenu is built before this item is pushed, so its children take lower ids than
            // the item itself.
            info.hSubMenu = BuildNativeMenu(*child, commands);
        }
        commands.push_back(child);
        // Ids start at 1 (the first command gets 1), because TrackPopupMenu with TPM_RETURNCMD
        // returns 0 when nothing is chosen.
        info.wID = static_cast<UINT>(commands.size());
        InsertMenuItemA(menu, GetMenuItemCount(menu), TRUE, &info);
    }
    return menu;
}

}  // namespace

void PopupMenu::Popup(HWND owner, int x, int y)
{
    if (OnPopup)
        OnPopup();

    std::vector<MenuItem*> commands;
    UniqueMenu menu(BuildNativeMenu(*this, commands));
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu.Get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                       x, y, 0, owner, nullptr));
    // The menu must be dismissed properly when the user clicks elsewhere.
    PostMessageA(owner, WM_NULL, 0, 0);
    // Id n maps to commands[n - 1]; 0 or an id outside the list runs nothing.
    if (chosen > 0 && chosen <= commands.size())
        commands[chosen - 1]->Click();
}

}  // namespace win32
