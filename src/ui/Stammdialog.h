#pragma once
// What the master-data dialogs share: the buttons "Beenden ESC" and "Hilfe F1" in a row at the
// bottom, and the keys the dialog sees first (Enter, Esc, F1 with the dialog's help topic).
class QDialog;
class QHBoxLayout;
class QPushButton;

// Lays the two buttons out right-aligned, wires them and the keys; returns the row for the dialog's layout.
QHBoxLayout* BeendenHilfeZeile(QDialog* dlg, QPushButton* beenden, QPushButton* hilfe, const char* hilfeThema);
