#pragma once
// The twelve settings given to a DISAG machine and the settings string built from them.
#include "platform/AnsiString.h"

#include <cstdint>
#include <stdexcept>

class TRm3WinCom;

enum TRm3WinScheibenTyp : uint8_t { stLG10, stLG5, stLGES, stLP, stZS, stLS1, stLS2, stKK50, stGK10, stGK5, stSCHFE, stUSE1, stUSE2 };
enum TRm3WinRingauswertung : uint8_t { raGR, raZR, raKR };
enum TRm3WinKaliber : uint8_t { kl22, kl32, kl33, kl9MM, kl357, kl36, kl38, kl44, kl45, kl58 };
enum TRm3WinRingberechnung : uint8_t { rbRB, rbMI };
enum TRm3WinTeilerauswertung : uint8_t { taKT, taZT, taHT };

// A text that is no whole number where one is required.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRm3WinInitstring {
public:
    explicit TRm3WinInitstring(TRm3WinCom* owner = nullptr) : Owner(owner) {}
    TRm3WinInitstring(const TRm3WinInitstring&) = delete;
    TRm3WinInitstring& operator=(const TRm3WinInitstring&) = delete;

    // Copies the twelve settings; this object keeps its owner and sends nothing.
    void Assign(const TRm3WinInitstring& source);

    TRm3WinScheibenTyp Scheibentyp() const { return m.scheibentyp; }
    TRm3WinRingauswertung Ringauswertung() const { return m.ringauswertung; }
    TRm3WinKaliber Kalibereinstellung() const { return m.kaliber; }
    TRm3WinRingberechnung Ringberechnung() const { return m.ringberechnung; }
    TRm3WinTeilerauswertung Teilerauswertung() const { return m.teilerauswertung; }
    const AnsiString& Teilergrenze() const { return m.teilergrenze; }
    AnsiString Scheibenschusszahl() const;
    const AnsiString& Gesamtschusszahl() const { return m.gesamt; }
    const AnsiString& Zwischensummenschusszahl() const { return m.zwischensumme; }
    bool Scheibenaufdruck() const { return m.aufdruck; }
    bool Teilermarkierung() const { return m.teilermarkierung; }
    const AnsiString& Scheibentext() const { return m.text; }

    // Each write stores the value and, where it counts, makes the owner send the whole string.
    void SetScheibentyp(TRm3WinScheibenTyp v);
    void SetRingauswertung(TRm3WinRingauswertung v);
    void SetKalibereinstellung(TRm3WinKaliber v);
    void SetRingberechnung(TRm3WinRingberechnung v);
    void SetTeilerauswertung(TRm3WinTeilerauswertung v);
    void SetTeilergrenze(const AnsiString& v);
    void SetScheibenschusszahl(const AnsiString& v);   // EConvertError when no whole number
    void SetGesamtschusszahl(const AnsiString& v);
    void SetZwischensummenschusszahl(const AnsiString& v);
    void SetScheibenaufdruck(bool v);                  // sends only when set to false
    void SetTeilermarkierung(bool v);                  // sends only when set to true
    void SetScheibentext(const AnsiString& v);         // sends only when not empty

    AnsiString BuildString() const;

private:
    void Changed();

    TRm3WinCom* Owner;
    struct Values {
        TRm3WinScheibenTyp scheibentyp = stLG10;
        TRm3WinRingauswertung ringauswertung = raGR;
        TRm3WinKaliber kaliber = kl22;
        TRm3WinRingberechnung ringberechnung = rbRB;
        TRm3WinTeilerauswertung teilerauswertung = taKT;
        AnsiString teilergrenze = "250";
        int32_t scheibenschusszahl = 1;
        AnsiString gesamt = "10";
        AnsiString zwischensumme = "0";
        bool aufdruck = true;
        bool teilermarkierung = true;
        AnsiString text = "Text";
    } m;
};
