#pragma once
// Schema upkeep of both databases.

// Drops and recreates the sixteen leader tables (empty) on WklDb; reports nothing.
void RecreateWklTabellen();
// Creates each club table that is missing; existing tables keep their columns and rows.
void RecreateVereinTabellen();
// Missing club tables and, where Disznamen or Wettkampfleiter holds no row, their default rows.
void PrepareVereinDb();
// Start-up repairs: a missing table is created, missing columns are added, rows always stay.
// 1 when Mschvorgabe was complete, 0 when it was created or completed.
int CheckMschvorgabeTabelle();
void CheckTeilerTabelle();
