// Opening a wave by name on Windows: a file, else a resource of the
// executable.
#ifndef PLING_WAVESOURCE_WIN_H
#define PLING_WAVESOURCE_WIN_H

#include <memory>

#include "pling/ByteStream.h"
#include "pling/Result.h"

namespace pling {

// Opens `name` as a file for reading; when no such file can be opened, as a
// resource of type "WAVE", then "WAV", of the process's executable.
Result OpenWaveSource(const wchar_t* name, std::unique_ptr<ByteStream>& stream);

}  // namespace pling

#endif  // PLING_WAVESOURCE_WIN_H
