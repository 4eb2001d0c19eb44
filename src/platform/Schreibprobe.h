#pragma once
// Whether a folder takes new data: a nameless probe file is written there, flushed and dropped again;
// and the words for why a write failed.
#include <cstddef>
#include <string>

// 0 when `bytes` bytes could be written and flushed in the folder; otherwise the errno of the step
// that failed (EACCES, EPERM, EROFS for a folder without write access; ENOSPC, EDQUOT when no room
// is left; EFBIG past the process's file-size limit).
int Schreibprobe(const std::string& ordner, std::size_t bytes);

// Why a file in the working folder could not be written (the errno), as German words in UTF-8
// for a message: the disk is full, the file would pass the system's size limit, and so on.
const char* SchreibfehlerUrsache(int fehler);
