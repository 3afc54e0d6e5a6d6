/*
Pling: plays short wave sounds through DirectSound 8.

One audio device per process, opened by Pling_Initialize and released by
Pling_Cleanup. Each loaded sound is a wave decoded into N playback buffers
with identical content (the duplicates share one copy of the samples), so the
same sound can be heard up to N times at once. The exports whose names end in
Idx address one of those buffers by its buffer index; the others address the
sound as a whole.

Calling rules
- Every export uses the PLING_API calling convention (__stdcall on Windows)
  and is exported under its plain name, so any language that can call a
  Windows API function can call these.
- All calls come from one thread; the library takes no locks and never calls
  back.
- No export raises an error or shows anything: every failure ends in the
  documented result.
- A sound handle of 0 means "no sound". Every export accepts it, does nothing
  and returns its failure value.
- A buffer index is an unsigned 32-bit number: -1 (what Pling_PlayWave
  returns on failure) is an index of N or more and is refused everywhere
  except by Pling_PlayWaveIdx, which reduces any index modulo N.

Units are DirectSound's, passed through unchanged (the audio layer refuses
what it cannot take):
- volume: hundredths of a decibel of attenuation, 0 (full) to -10000 (silent);
- pan: -10000 (left only) through 0 (centre) to 10000 (right only);
- frequency: samples per second.

Each sound stores a volume (initially 0), a frequency (initially -1, "not
set": buffers keep their own, at first the wave's sample rate) and a pan
(initially 0). Stored values are applied to a buffer every time it starts.
*/
#ifndef PLING_PLING_H
#define PLING_PLING_H

#include <stddef.h> /* wchar_t in C */
#include <stdint.h>

#if defined(_WIN32)
#define PLING_API __stdcall
#else
/* Lets portable code include this header natively; nothing is exported there. */
#define PLING_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An opaque handle for one loaded sound; 0 = none. Pointer-sized. */
typedef uintptr_t PlingSound;

/*
Opens the default playback device for the process, replacing any device
opened before (as Pling_Cleanup would).

Sets the priority cooperative level for `window` and the primary buffer to
PCM, 2 channels, 22,050 Hz, 16 bits.

Parameters
  window: the caller's main window (an HWND).

Returns 1 when all three steps succeed, else 0. When the device cannot be
opened every later load fails; when only the primary format is refused, loads
still work.
*/
int32_t PLING_API Pling_Initialize(void* window);

/*
Releases the audio device. Does nothing when there is none.

Sounds are not freed: the caller still owns its handles and may pass them to
Pling_UnloadWave, but must no longer play or query them. Every load fails
until the next Pling_Initialize.
*/
void PLING_API Pling_Cleanup(void);

/*
Loads a wave into `bufferCount` playback buffers.

Parameters
  fileName:    NUL-terminated UTF-16 path of a RIFF WAVE file, or, when no
               such file can be opened, the name of a "WAVE" or "WAV"
               resource of the process's executable.
  bufferCount: N, how many times the sound can be heard at once (1 or more).
  sound:       receives the new handle, on success only.

Returns 1 on success. 0 when `fileName` or `sound` is NULL, there is no
device or it has no audio device, N is 0, the wave cannot be opened or
parsed, its data is empty, memory runs out or the audio layer refuses a
buffer. A failed load leaves nothing behind and `*sound` unchanged.

The wave file stays open for the sound's life: a buffer whose memory the
audio layer takes away is refilled from it before its next start.
*/
int32_t PLING_API Pling_LoadWave(const wchar_t* fileName, uint32_t bufferCount, PlingSound* sound);

/*
Replaces the sound in the caller's variable: unloads `*sound` (if not 0),
sets it to 0, then loads exactly as Pling_LoadWave.

Returns 0 when `sound` is NULL (and does nothing), else the result of the
load. After a failed load `*sound` is 0.
*/
int32_t PLING_API Pling_ReloadWave(const wchar_t* fileName, uint32_t bufferCount,
                                   PlingSound* sound);

/*
Destroys a sound: stops and releases its buffers and closes its wave. The
handle is invalid afterwards.

Returns 1, also for a 0 handle.
*/
int32_t PLING_API Pling_UnloadWave(PlingSound sound);

/*
Starts the sound on a free buffer: the lowest-index buffer that is not
playing; when all N play, a pseudo-random one (the C runtime's generator,
never seeded, modulo N), which restarts from `position`.

Parameters
  position: byte offset into the wave data to start from.
  loop:     0 plays once; any other value loops until stopped.

Returns the buffer index used (0 to N-1), or -1 for a 0 handle or when the
start failed. Blocks 10 ms (see Pling_PlayWaveIdx).
*/
int32_t PLING_API Pling_PlayWave(PlingSound sound, uint32_t position, int32_t loop);

/*
Starts one buffer, `index` modulo N.

Applies the stored frequency (when set) and pan, then: a buffer that is
already playing is muted for 10 ms, moved to `position` and set to the stored
volume; it plays on from there in the loop mode it was started with. A buffer
that is not playing gets the stored volume, waits 10 ms, moves to `position`
and plays (looping when `loop` is not 0). A buffer the audio layer had taken
away is restored and refilled first (at most about 500 ms of 10 ms retries).

Returns 1 on success, else 0 (also for a 0 handle). Blocks at least 10 ms.
*/
int32_t PLING_API Pling_PlayWaveIdx(PlingSound sound, uint32_t index, uint32_t position,
                                    int32_t loop);

/*
Stops every buffer at once, without muting or waiting. Play positions stay
where they stopped.

Returns 1 when every buffer stopped without error, else 0 (also for a 0
handle).
*/
int32_t PLING_API Pling_StopWaveAll(PlingSound sound);

/*
Stops one buffer without a click: sets its volume to -10000, waits 10 ms,
stops it, then sets its volume back to the stored volume (also when the stop
failed).

Parameters
  index: below N; not reduced.

Returns 1 when the stop succeeded; 0 for a 0 handle, an index of N or more
(nothing is touched) or a failed stop. Blocks 10 ms.
*/
int32_t PLING_API Pling_StopWaveIdx(PlingSound sound, uint32_t index);

/*
Stores the volume for later starts; buffers already playing keep their
level. Returns 1; 0 for a 0 handle.
*/
int32_t PLING_API Pling_SetVol(PlingSound sound, int32_t volume);

/*
Applies the volume to one buffer (index below N) at once; not stored.
Returns 1 when the audio layer accepted it; 0 for a 0 handle, an index of N
or more (nothing is touched) or a refusal.
*/
int32_t PLING_API Pling_SetVolIdx(PlingSound sound, int32_t volume, uint32_t index);

/*
Applies the volume to every buffer at once (a buffer's refusal is ignored),
then stores it. Returns 1; 0 for a 0 handle.
*/
int32_t PLING_API Pling_SetVolAll(PlingSound sound, int32_t volume);

/*
Stores the frequency for later starts; -1 means "not set": starts then leave
each buffer's frequency as it is. Returns 1; 0 for a 0 handle.
*/
int32_t PLING_API Pling_SetFrq(PlingSound sound, int32_t frequency);

/* Applies the frequency to one buffer; not stored. Results as Pling_SetVolIdx. */
int32_t PLING_API Pling_SetFrqIdx(PlingSound sound, int32_t frequency, uint32_t index);

/*
Applies the frequency to every buffer (refusals ignored), then stores it.
Returns 1; 0 for a 0 handle.
*/
int32_t PLING_API Pling_SetFrqAll(PlingSound sound, int32_t frequency);

/* Stores the pan for later starts. Returns 1; 0 for a 0 handle. */
int32_t PLING_API Pling_SetPan(PlingSound sound, int32_t pan);

/* Applies the pan to one buffer; not stored. Results as Pling_SetVolIdx. */
int32_t PLING_API Pling_SetPanIdx(PlingSound sound, int32_t pan, uint32_t index);

/*
Applies the pan to every buffer (refusals ignored), then stores it.
Returns 1; 0 for a 0 handle.
*/
int32_t PLING_API Pling_SetPanAll(PlingSound sound, int32_t pan);

/* Pling_GetFrqIdx with buffer index 0. */
int32_t PLING_API Pling_GetFrq(PlingSound sound);

/*
Reads one buffer's current playback frequency (index below N). Right after a
load this is the wave's sample rate; a stored frequency reaches the buffer
only when it starts.

Returns the frequency in Hz; 0 for a 0 handle, an index of N or more, or a
failed read.
*/
int32_t PLING_API Pling_GetFrqIdx(PlingSound sound, uint32_t index);

/* Returns 1 when at least one buffer is playing, else 0 (also for a 0 handle). */
int32_t PLING_API Pling_IsPlayingAll(PlingSound sound);

/*
Returns 1 when that buffer (index below N) is playing; 0 when it is not, for
a 0 handle, an index of N or more, or a failed status read.
*/
int32_t PLING_API Pling_IsPlayingIdx(PlingSound sound, uint32_t index);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PLING_PLING_H */
