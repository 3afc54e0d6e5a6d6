// TKablamWindow: the one main window. It never shows at start-up; it owns
// the skin records, the four sound slots, the tray icon and its menu, the
// click launcher, and it doubles as the about box.
#pragma once

#include "app/AboutBox_win.h"
#include "app/Hotkey_win.h"
#include "app/CommandGate.h"
#include "effect/BombWindow_win.h"
#include "launch/ClickLauncher_win.h"
#include "launch/ForegroundFilter_win.h"
#include "launch/PseudoRandom.h"
#include "pling/Pling.h"
#include "skins/SkinEffect.h"
#include "win32/Handles_win.h"
#include "win32/Menu_win.h"
#include "win32/Window_win.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

class TKablamWindow : public win32::Window, public LaunchHost {
public:
    static constexpr const char* kClassName = "TKablamWindow";

    TKablamWindow();
    ~TKablamWindow() override;

    // Creates the hidden native window and runs FormCreate. Returns false
    // when the window could not be made.
    bool Create();

    // Services for the effect windows and the tray menu.
    void StopAllEffects();
    int IsStopping() override;
    int GetActiveEffects();
    void AddActiveEffects(int delta) override;
    ScreenPoint& DownCentre(int side) override { return launcher_.State().ptDownCentre[side]; }
    int InstallSkinEffect(int side, int phase, std::unique_ptr<SkinEffect>& record);
    void ResetPatternSequence();
    void FadeVolume(int target, int fast);

    // Effects, one per button event (launch/ClickLauncher_win).
    void LaunchEffect(int side, int phase) { launcher_.LaunchEffect(side, phase); }
    int PlayEffectSound(int side, int phase, int loop)
    {
        return launcher_.PlayEffectSound(side, phase, loop);
    }

    // What the launcher reads of this window.
    bool WatcherPaused() override { return iBusy != 0 || iExiting != 0; }
    EffectRecords InstalledEffects() override { return ViewEffectRecords(SkinEffects); }
    PlingSound EffectSound(int side, int phase) override { return SkinSounds[side][phase]; }
    int EffectSoundFrq(int side, int phase) override { return SkinSoundFrq[side][phase]; }
    int ImageSize() override { return iImageSize; }
    int DwmComposition() override { return iDwmComposition; }
    bool SoundDisabled() override { return miDisableSound.Checked(); }
    bool ForegroundQuiet() override { return foregroundFilter_.Quiet(); }

    // The program's pseudo-random generator (seeded in the constructor).
    PseudoRandom& Random() override { return random_; }

    // The program file's full path, UTF-8 (as every path inside the program).
    const std::string& ProgramPath() const { return programPath_; }

    // Fields that the other subsystems read, named as in the design.
    int iExiting = 0;
    int iBusy = 0;
    PlingSound SkinSounds[2][2] = {{0, 0}, {0, 0}};
    int iVolume = 0;
    int iImageSize = 100;
    int SkinSoundFrq[2][2] = {{0, 0}, {0, 0}};
    std::unique_ptr<SkinEffect> SkinEffects[2][2];
    int iDwmComposition = 0;
    OSVERSIONINFOEXA osVersion{};

    // Menu items read by other subsystems.
    win32::MenuItem miDisable{"&Disable"};
    win32::MenuItem miDisableSound{"Disable &sound"};

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnHandlerError(UINT message) override;

private:
    // The tray icon's id and callback message.
    static constexpr UINT kTrayIconId = 718;
    static constexpr UINT kTrayMessage = WM_APP + 200;
    // The tray menu opens from this message, posted by the tray callback.
    static constexpr UINT kTrayMenuMessage = WM_APP + 202;

    // Start-up and shutdown.
    void FormCreate();
    void FormDestroy();
    bool FormCloseQuery();
    bool LoadSide(int side, const std::string& skin);
    bool CheckPhasePair(int side);
    void SetAllVolumes(int volume);

    // Menu commands. Each menu item runs its command through RunCommand:
    // one command at a time (see CommandGate).
    void BuildMenu();
    void RunCommand(bool isExit, const std::function<void()>& command);
    void miExitClick();
    void miDisableClick();
    void miDisableSoundClick();
    void miVolClick(win32::MenuItem& item);
    void miImageSizeClick(win32::MenuItem& item);
    void miSkinItemClick(win32::MenuItem& item);
    void pmMainWindowPopup();
    void miAboutClick();
    void miHelpJapaneseClick();
    void miHelpEnglishClick();

    // Tray icon and messages. The operations are those of Shell_NotifyIcon.
    enum TrayOperation { kTrayAdd = 0, kTrayModify = 1, kTrayDelete = 2 };
    void NotifyTrayIcon(int operation);
    int CheckDwmComposition();
    LRESULT WMQueryEndSession();
    // A notice at the tray icon that never blocks; kept until the icon is
    // there to carry it.
    void ShowTrayBalloon(const std::string& text);

    // The global hotkey that toggles Disable (Kablam.ini's `Hotkey`).
    void RegisterToggleHotkey();
    void OnToggleHotkey();
    void WMEndSession(bool ending);

    // The mouse watcher's check of the real button state (launch/).
    void OnMouseCheckTimer() { launcher_.OnMouseCheckTimer(); }

    // Settings file beside the program, section "DATA"; texts are UTF-8.
    int ReadSettingInt(const char* key, int defaultValue);
    std::string ReadSettingStr(const char* key, const std::string& defaultValue);
    void WriteSettingInt(const char* key, int value);
    void WriteSettingStr(const char* key, const std::string& value);

    int iStopping = 0;
    CommandGate commands_;
    // Set while iExiting is 1 only because a log-off was announced.
    bool exitingForSessionEnd_ = false;
    int iActiveEffects = 0;
    win32::CriticalSection csEffects;
    ULONG_PTR gdiplusToken = 0;

    std::string programPath_;
    PseudoRandom random_;
    UINT taskbarCreatedMessage_ = 0;
    ToggleHotkey toggleHotkey_;
    std::string pendingBalloon_;
    ForegroundFilter foregroundFilter_;  // Kablam.ini's `Exclude`, full-screen games

    // The mouse watcher and the effect launcher; they own the click state.
    TClickLauncher launcher_{*this};

    AboutBox aboutBox_;  // the controls of the about box, which this window is

    win32::PopupMenu pmMainWindow;
    win32::MenuItem N3{"-"};
    win32::MenuItem miVolume{"&Volume"};
    // The volume items are checked by miVolClick, not on their own, so that
    // a click refused while another command runs leaves the check alone.
    win32::MenuItem miVol100{"&100%", 0, 1, true};
    win32::MenuItem miVol80{"&80%", -400, 1, true};
    win32::MenuItem miVol60{"&60%", -1200, 1, true};
    win32::MenuItem miVol40{"&40%", -2000, 1, true};
    win32::MenuItem miVol20{"&20%", -3000, 1, true};
    win32::MenuItem miImageSize{"&Image Size"};
    win32::MenuItem miSize200{"&200%", 200, 2, true};
    win32::MenuItem miSize180{"&180%", 180, 2, true};
    win32::MenuItem miSize160{"&160%", 160, 2, true};
    win32::MenuItem miSize140{"&140%", 140, 2, true};
    win32::MenuItem miSize120{"&120%", 120, 2, true};
    win32::MenuItem miSize100{"&100%", 100, 2, true};
    win32::MenuItem miSize80{"&80%", 80, 2, true};
    win32::MenuItem miSize60{"&60%", 60, 2, true};
    win32::MenuItem miSize40{"&40%", 40, 2, true};
    win32::MenuItem miSize20{"&20%", 20, 2, true};
    win32::MenuItem N4{"-"};
    win32::MenuItem miSkinL{"Skin (&Left Button)"};
    win32::MenuItem miSkinR{"Skin (&Right Button)"};
    win32::MenuItem N2{"-"};
    win32::MenuItem miHelp{"&Help"};
    win32::MenuItem miHelpJapanese{"&Japanese"};
    win32::MenuItem miHelpEnglish{"&English"};
    win32::MenuItem miAbout{"&About..."};
    win32::MenuItem N1{"-"};
    win32::MenuItem miExit{"E&xit"};
};
