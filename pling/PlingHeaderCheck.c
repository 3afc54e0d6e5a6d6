/* Pling.h is a C header as much as a C++ one: this file includes it from C
   in every build, and spells out each export's type as a caller in another
   language would. It is compiled, never linked. */
#include "pling/Pling.h"

/* Declared before its definition so that the external function has a prototype in scope, as C
   compilers that warn on unprototyped definitions expect. */
void PlingHeaderCheck(void);

void PlingHeaderCheck(void)
{
    /* Each initialization compiles cleanly only if the export's declared type, calling convention
       included, matches this pointer type exactly. A C compiler reports any difference as an
       incompatible pointer conversion. */
    int32_t(PLING_API * initialize)(void*) = Pling_Initialize;
    void(PLING_API * cleanup)(void) = Pling_Cleanup;
    int32_t(PLING_API * load)(const wchar_t*, uint32_t, PlingSound*) = Pling_LoadWave;
    int32_t(PLING_API * reload)(const wchar_t*, uint32_t, PlingSound*) = Pling_ReloadWave;
    int32_t(PLING_API * unload)(PlingSound) = Pling_UnloadWave;
    int32_t(PLING_API * play)(PlingSound, uint32_t, int32_t) = Pling_PlayWave;
    /* The index comes second here, before the start position. In the Idx setters below it comes
       last. */
    int32_t(PLING_API * playIdx)(PlingSound, uint32_t, uint32_t, int32_t) = Pling_PlayWaveIdx;
    int32_t(PLING_API * stopAll)(PlingSound) = Pling_StopWaveAll;
    int32_t(PLING_API * stopIdx)(PlingSound, uint32_t) = Pling_StopWaveIdx;
    int32_t(PLING_API * setVol)(PlingSound, int32_t) = Pling_SetVol;
    /* The index follows the value: volume first, then buffer index. The same order holds for the
       frequency and pan Idx forms. */
    int32_t(PLING_API * setVolIdx)(PlingSound, int32_t, uint32_t) = Pling_SetVolIdx;
    int32_t(PLING_API * setVolAll)(PlingSound, int32_t) = Pling_SetVolAll;
    int32_t(PLING_API * setFrq)(PlingSound, int32_t) = Pling_SetFrq;
    int32_t(PLING_API * setFrqIdx)(PlingSound, int32_t, uint32_t) = Pling_SetFrqIdx;
    int32_t(PLING_API * setFrqAll)(PlingSound, int32_t) = Pling_SetFrqAll;
    int32_t(PLING_API * setPan)(PlingSound, int32_t) = Pling_SetPan;
    int32_t(PLING_API * setPanIdx)(PlingSound, int32_t, uint32_t) = Pling_SetPanIdx;
    int32_t(PLING_API * setPanAll)(PlingSound, int32_t) = Pling_SetPanAll;
    /* Getters return their value as a plain int32_t rather than through an out-parameter. */
    int32_t(PLING_API * getFrq)(PlingSound) = Pling_GetFrq;
    int32_t(PLING_API * getFrqIdx)(PlingSound, uint32_t) = Pling_GetFrqIdx;
    int32_t(PLING_API * isPlayingAll)(PlingSound) = Pling_IsPlayingAll;
    int32_t(PLING_API * isPlayingIdx)(PlingSound, uint32_t) = Pling_IsPlayingIdx;
    /* A handle holds a pointer. */
    char handleHoldsAPointer[sizeof(PlingSound) == sizeof(void*) ? 1 : -1];

    (void)initialize;
    (void)cleanup;
    (void)load;
    (void)reload;
    (void)unload;
    (void)play;
    (void)playIdx;
    (void)stopAll;
    (void)stopIdx;
    (void)setVol;
    (void)setVolIdx;
    (void)setVolAll;
    (void)setFrq;
    (void)setFrqIdx;
    (void)setFrqAll;
    (void)setPan;
    (void)setPanIdx;
    (void)setPanAll;
    (void)getFrq;
    (void)getFrqIdx;
    (void)isPlayingAll;
    (void)isPlayingIdx;
    (void)handleHoldsAPointer;
}
