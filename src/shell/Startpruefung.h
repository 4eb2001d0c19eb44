#pragma once
// What start-up makes sure of before the program works in its folder. Each check that fails has told
// the user what is wrong and what to do; the program then ends and leaves every file as it was.
class Ordnersperre;

// The working folder takes new files and has room for them.
bool ArbeitsordnerPruefen();
// The folder's lock is taken; false when another copy runs or the lock file cannot be used.
bool OrdnerSperren(Ordnersperre& sperre);
// The club database is open, sound and writable. A database that another program holds is waited
// for while the user wants to try again.
bool VereinDbOeffnen();
// Leader data that cannot be read whole are told; the program goes on without them, so that the
// participant file can be read again.
void WklDbPruefen();
