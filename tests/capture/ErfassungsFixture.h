#pragma once
// The capture windows on fresh databases with a DISAG machine on a pseudo-terminal, and keys
// typed at the focused widget.
#include "support/DisagSimulator.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"

#include <QString>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Records as the RIKA and the SAM send them (between their start and end bytes), built from the
// layout: per shot its ring, Teiler, x and y field. zaehler: the head's shot count as sent
// (default: the number of blocks).
std::string RikaSatz(const std::vector<std::array<std::string, 4>>& bloecke, std::string zaehler = {});
std::string SamSatz(const std::vector<std::array<std::string, 4>>& bloecke, std::string zaehler = {});

class ErfassungsTest : public testing::Test {
protected:
    ErfassungsTest();
    ~ErfassungsTest() override;

    // Sets up discipline nr (inserted or updated).
    void Disziplin(int nr, int anzSerien, int zehntel, int scheibentyp = 0, int showName = 0, int showScheibe = 1,
                   int schussbild = 0);
    // Inserts a stored shot (and nothing else).
    void Schuss(int tindex, const char* streifen, int ergnr, int ringwert, int ringwert_z, int x = 0, int y = 0, int kflag = 1);
    // Shows the results-entry window, active, and runs the events.
    void Zeigen();
    void Ereignisse();

    // Keys at the focused widget, through the window's key preview.
    static void Taste(int key, const QString& text = QString());
    static void Tippe(const QString& text);
    static void Enter() { Taste(Qt::Key_Return, "\r"); }
    // The user clicks ring field i (which enters it), or empties the focused field by keys.
    static void Klicke(int i);
    static void Leeren();

    // The status line while the machine's connection is checked; the main thread runs until it
    // calls the machine ready.
    static QString Pruefen();
    static bool BisBereit();
    // The main thread runs until n boxes were shown (false: they did not come); bereitGesehen:
    // the status line called the machine ready meanwhile.
    bool BisKasten(std::size_t n, bool& bereitGesehen) const;

    int FokusFeld() const;
    bool Grau(int i) const;
    int GrauesFeld() const;  // the one grey field, -1 when none, -2 when more than one
    QString Feld(int i) const;

    TestDatabases dbs;
    ScriptedMessageBoxes boxen;
    // The DISAG machine on the configured port; the window's pauses are skipped, beeps counted.
    DisagSimulator maschine;
    int beeps = 0;
};
