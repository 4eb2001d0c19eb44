#pragma once
// The competition leader's participant file (*.daz): the layout and the values that this program
// and the leader's program must agree on. README.md lists the same values for the leader's side.
#include <cstddef>

namespace wkldatei {
// Header text (Intdat.WklDateikennung), NUL-terminated, searched within the first bytes read.
constexpr std::size_t KopfLesen = 500;
// Settings block of the leader's program.
constexpr std::size_t BlockOffset = 60;
constexpr std::size_t BlockLaenge = 2308;
// NUL-terminated texts inside the block.
constexpr std::size_t GaunameImBlock = 60;
constexpr std::size_t DatenstandImBlock = 950;
constexpr std::size_t FtpZugangImBlock = 1574;
// The SQLite database image runs from here to the end of the file.
constexpr std::size_t ImageOffset = BlockOffset + BlockLaenge;

// Upload access text: 200 bytes; once unscrambled "UUPPHHVV" (four two-digit decimal lengths of
// user, password, host, directory) followed by the four texts without separators.
// Scramble of the byte at position i (0..199): 0 stays 0 (the text stays NUL-terminated);
// any other byte b becomes ((b - 1 + k(i)) mod 255) + 1 with k(i) = (FtpSchluessel + FtpSchritt * i) mod 255.
constexpr std::size_t FtpZugangLaenge = 200;
constexpr unsigned FtpSchluessel = 0x2B;
constexpr unsigned FtpSchritt = 7;

constexpr unsigned FtpVersatz(std::size_t i) { return (FtpSchluessel + FtpSchritt * static_cast<unsigned>(i)) % 255u; }
constexpr unsigned char FtpEntschluesseln(unsigned char s, std::size_t i)
{
    return s == 0 ? 0 : static_cast<unsigned char>((s - 1u + 255u - FtpVersatz(i)) % 255u + 1u);
}
}
