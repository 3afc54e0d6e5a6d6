// The tray icon's popup menu and its commands.
#include "app/KablamWindow_win.h"

#include "app/ProgramPaths.h"
#include "app/SkinSettings.h"
#include "skins/IniDocument.h"
#include "skins/NumberSyntax.h"
#include "skins/SkinHost_win.h"
#include "win32/WideText_win.h"

#include <shellapi.h>

void TKablamWindow::BuildMenu()
{
    // Top to bottom, as the user sees it.
    pmMainWindow.OnPopup = [this] { pmMainWindowPopup(); };
    for (win32::MenuItem* item : {&miDisable, &miDisableSound, &N3, &miVolume, &miImageSize, &N4,
                                  &miSkinL, &miSkinR, &N2, &miHelp, &miAbout, &N1, &miExit})
        pmMainWindow.Add(*item);
    for (win32::MenuItem* item : {&miVol100, &miVol80, &miVol60, &miVol40, &miVol20}) {
        miVolume.Add(*item);
        item->OnClick = [this](win32::MenuItem& clicked) {
            RunCommand(false, [this, &clicked] { miVolClick(clicked); });
        };
    }
    for (win32::MenuItem* item : {&miSize200, &miSize180, &miSize160, &miSize140, &miSize120,
                                  &miSize100, &miSize80, &miSize60, &miSize40, &miSize20}) {
        miImageSize.Add(*item);
        item->OnClick = [this](win32::MenuItem& clicked) {
            RunCommand(false, [this, &clicked] { miImageSizeClick(clicked); });
        };
    }
    miHelp.Add(miHelpJapanese);
    miHelp.Add(miHelpEnglish);
    for (win32::MenuItem* submenu : {&miVolume, &miImageSize, &miSkinL, &miSkinR, &miHelp})
        submenu->IsSubmenu = true;

    // The form's initial checks; FormCreate applies the settings over them.
    miVol100.SetChecked(true);
    miSize100.SetChecked(true);

    miDisable.OnClick = [this](win32::MenuItem&) {
        RunCommand(false, [this] { miDisableClick(); });
    };
    miDisableSound.OnClick = [this](win32::MenuItem&) {
        RunCommand(false, [this] { miDisableSoundClick(); });
    };
    miHelpJapanese.OnClick = [this](win32::MenuItem&) {
        RunCommand(false, [this] { miHelpJapaneseClick(); });
    };
    miHelpEnglish.OnClick = [this](win32::MenuItem&) {
        RunCommand(false, [this] { miHelpEnglishClick(); });
    };
    miAbout.OnClick = [this](win32::MenuItem&) { RunCommand(false, [this] { miAboutClick(); }); };
    miExit.OnClick = [this](win32::MenuItem&) { RunCommand(true, [this] { miExitClick(); }); };
}

void TKablamWindow::RunCommand(bool isExit, const std::function<void()>& command)
{
    // Skin switches, Disable and Exit wait for effects to end, and a failed
    // switch shows an error box: both pump messages, so the tray menu can
    // open and a command be chosen inside another one. Running it there
    // would, for Exit, shut GDI+ and the sound device down under the
    // waiting command.
    switch (commands_.Admit(isExit)) {
    case CommandGate::Admission::kRefused:
        MessageBeep(MB_OK);
        return;
    case CommandGate::Admission::kQueued:
        return;  // runs when the running command returns
    case CommandGate::Admission::kRun:
        break;
    }
    try {
        command();
    } catch (...) {
        // The gate is freed and a queued Exit dropped; the message boundary
        // reports the error and puts the window back into a known state.
        while (commands_.Finish()) {}
        throw;
    }
    while (commands_.Finish()) {
        // An Exit chosen meanwhile; the command may have ended Kablam already.
        if (Handle() && iExiting == 0)
            miExitClick();
    }
}

void TKablamWindow::miDisableClick()
{
    StopAllEffects();
    // The watcher runs again when the item was checked before this click.
    launcher_.SetWatching(miDisable.Checked());
    miDisable.SetChecked(!miDisable.Checked());
    WriteSettingInt("Disable", miDisable.Checked() ? 1 : 0);
}

void TKablamWindow::miDisableSoundClick()
{
    // Sounds already playing go on; no new sound starts while checked.
    miDisableSound.SetChecked(!miDisableSound.Checked());
    WriteSettingInt("DisableSound", miDisableSound.Checked() ? 1 : 0);
}

void TKablamWindow::miVolClick(win32::MenuItem& item)
{
    item.SetChecked(true);
    FadeVolume(item.Tag, 0);
    WriteSettingInt("Volume", item.Tag);
}

void TKablamWindow::miImageSizeClick(win32::MenuItem& item)
{
    // Running effects keep their size; the next ones use the new one.
    item.SetChecked(true);
    iImageSize = item.Tag;
    WriteSettingInt("ImageSize", item.Tag);
}

void TKablamWindow::pmMainWindowPopup()
{
    miSkinL.Clear();
    miSkinR.Clear();

    // Folder names come from the wide search: the 8-bit one would turn every
    // character outside the system code page into "?", and no such folder
    // could be opened again. Names and paths are UTF-8 from here on.
    const std::string dir = ProgramPaths::FolderOf(programPath_) + "skin\\";
    WIN32_FIND_DATAW entry{};
    win32::UniqueFindHandle search(
        FindFirstFileW(win32::WideFromUtf8(dir + "*.*").c_str(), &entry));
    if (!search)
        return;  // no skin folder: both submenus stay empty

    WindowsSkinHost host(Handle(), osVersion.dwMajorVersion);
    win32::MenuItem* const submenus[2] = {&miSkinL, &miSkinR};
    do {
        const std::string name = win32::Utf8FromWide(entry.cFileName);
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..")
            continue;
        // The skin's file is read with the same rules as when the skin loads.
        const std::string cfg = dir + name + "\\config.ini";
        std::string bytes;
        if (!host.FileExists(cfg) || !host.ReadFileBytes(cfg, bytes))
            continue;
        const IniDocument config = IniDocument::FromFileBytes(bytes, NarrowToSystemCodePage);
        const std::string caption = config.ReadString("DATA", "Name", "");
        if (caption.empty())
            continue;
        const int offered[2] = {ParseNumberOr(config.ReadString("DATA", "ForL", ""), 0),
                                ParseNumberOr(config.ReadString("DATA", "ForR", ""), 0)};
        for (int side = 0; side < 2; ++side) {
            if (offered[side] == 0)
                continue;
            const std::string setting =
                ReadSettingStr(SkinSettings::KeyFor(side), SkinSettings::kDefaultSkin);
            auto item = std::make_unique<win32::MenuItem>(caption, side, 3 + side, true);
            item->Hint = name;
            item->OnClick = [this](win32::MenuItem& clicked) {
                RunCommand(false, [this, &clicked] { miSkinItemClick(clicked); });
            };
            win32::MenuItem& added = submenus[side]->AddOwned(std::move(item));
            if (lstrcmpiW(entry.cFileName, win32::WideFromUtf8(setting).c_str()) == 0)
                added.SetChecked(true);
        }
    } while (FindNextFileW(search.Get(), &entry));
    search.Reset();

    for (int side = 0; side < 2; ++side) {
        submenus[side]->AddOwned(std::make_unique<win32::MenuItem>("-"));
        const std::string setting =
            ReadSettingStr(SkinSettings::KeyFor(side), SkinSettings::kDefaultSkin);
        auto none = std::make_unique<win32::MenuItem>("(none)", side, 3 + side, true);
        none->OnClick = [this](win32::MenuItem& clicked) {
            RunCommand(false, [this, &clicked] { miSkinItemClick(clicked); });
        };
        win32::MenuItem& added = submenus[side]->AddOwned(std::move(none));
        if (setting.empty())
            added.SetChecked(true);
    }
    SetForegroundWindow(Handle());
}

void TKablamWindow::miSkinItemClick(win32::MenuItem& item)
{
    // The item lives in a submenu that the next opening clears: copy what
    // is needed first.
    const int side = item.Tag;
    const std::string skin = item.Hint;

    iBusy = 1;
    const int saved = iVolume;
    StopAllEffects();
    // The side's old records go before the new ones load, so that no more
    // than four records' images are ever held. A load that fails ends the
    // program (below), so nothing needs the old records afterwards.
    SkinEffects[side][0].reset();
    SkinEffects[side][1].reset();
    if (!skin.empty() && !LoadSide(side, skin)) {
        miExitClick();
        return;
    }
    if (!CheckPhasePair(side)) {
        miExitClick();
        return;
    }
    ResetPatternSequence();
    iVolume = saved;
    SetAllVolumes(saved);
    WriteSettingStr(SkinSettings::KeyFor(side), skin);
    iBusy = 0;
}

void TKablamWindow::miAboutClick()
{
    if (IsVisible()) {
        SetForegroundWindow(Handle());
        return;
    }
    // Centred on the screen each time it shows.
    const RECT rc = WindowRect();
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    SetWindowPos(Handle(), HWND_TOP, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE);
    Show(SW_SHOWNORMAL);
    SetForegroundWindow(Handle());
}

namespace {

void OpenHelpFile(HWND owner, const std::string& programPath, const char* suffix)
{
    const std::string path = ProgramPaths::ReplaceExtension(programPath, suffix);
    ShellExecuteW(owner, L"open", win32::WideFromUtf8(path).c_str(), L"", nullptr, SW_SHOWNORMAL);
}

}  // namespace

void TKablamWindow::miHelpJapaneseClick()
{
    OpenHelpFile(Handle(), programPath_, "_JPN.chm");
}

void TKablamWindow::miHelpEnglishClick()
{
    OpenHelpFile(Handle(), programPath_, "_ENG.chm");
}
