#pragma once
// One lane of the results-entry window as data: its ring fields, which of them hold a stored
// shot, the place of the next machine shot, the current (grey) field and what the machine sent
// last. Typed entry and every machine family go through it; the window only shows it and hands
// on what the user and the machine do. No widget, no database: storing goes through Store.
#include "ErgSpeicher.h"
#include "RikaSamSchuss.h"
#include "platform/AnsiString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class LaneModel {
public:
    static constexpr int MaxFields = 100;

    struct Field {
        AnsiString Text;                         // as shown
        bool Edited = false;                     // typed into since it was last shown or stored
        std::optional<pelk32_schuss> Stored;     // the stored shot row
        // A machine shot or correction whose write failed: written as it came when the field is
        // left, unless the user typed over it.
        std::optional<pelk32_schuss> Pending;
        std::optional<pelk32_teiler> PendingTeiler;
    };

    // Writes a shot row (and its Teiler row when given) in one go; false when nothing was stored.
    using StoreFn = std::function<bool(const pelk32_schuss&, const pelk32_teiler*)>;
    StoreFn Store;
    // A field's text was set by the model (not typed): the window shows it.
    std::function<void(int field)> FieldChanged;

    // The lane.
    int32_t Tindex = -1;
    AnsiString Streifennr;
    int Fields = 0;        // number of series x 10, at most MaxFields
    bool Tenths = false;

    // Ring field entered last, also the place from which the next machine shot looks for an empty field.
    int32_t SchussIndex = 0;
    // Field of the current shot (recomputed from the grey field on a user's entry).
    int32_t AktSchussIndex = 0;
    // -1 after loading or deleting, -2 after the user moved between fields, the machine family's
    // number while a machine shot goes in, -10 - family after a record of several shots.
    int32_t EingabeStatus = -1;
    // The field the last machine shot went to.
    int32_t MaschSchussIndex = 0;
    // The field shown grey; -1 when none.
    int Grey = -1;

    const Field& At(int i) const { return m_fields[static_cast<std::size_t>(i)]; }
    // Holds a stored shot or text, or the user is typing there: a machine shot never goes there.
    bool Occupied(int i) const;
    // The user typed into field i and has not left it yet.
    bool Typing(int i) const { return i >= 0 && i == m_typing; }

    // A lane with its stored shots (rows outside the fields count only for the next-shot place).
    void Load(int32_t tindex, const AnsiString& lane, int fields, bool tenths, const std::vector<pelk32_schuss>& rows);
    // The lane's results were deleted.
    void Cleared();

    // The user entered field i (by key or click). When the picture is to follow, the shot to show
    // (its range is drawn and the shot selected).
    std::optional<int> Enter(int i);
    // The user typed: the field's text now.
    void Type(int i, const AnsiString& text);
    enum class Typed { Nothing, Stored, Refused, Failed };
    struct Left {
        Typed Value = Typed::Nothing;
        bool Restart = false;   // the lane's last field was left: no grey field, next shot at the top
    };
    // Field i was left. With store the typed value is stored when it differs from the stored one
    // (a value no target gives is refused and the stored one shown again). byUser: the user moved
    // away (not the machine); leaving the lane's last field then starts again at the top.
    Left Leave(int i, bool store, bool byUser);
    // Stores the typed value of field i as leaving it does.
    Typed StoreTyped(int i);

    // Where the next machine shot goes: the next-shot place when it is empty, else the next empty
    // field after it; -1 when there is none (or the place lies beyond the lane).
    int NextMachineField() const;

    enum class ShotOutcome { Stored, Unreadable, Failed, NoField, Repeated };
    struct ShotResult {
        ShotOutcome Outcome = ShotOutcome::NoField;
        int Field = -1;   // the field it went to (also for an unreadable shot, which leaves it empty)
    };
    // One shot of a machine record. width: the text width of a tenths value (" 9.8" or "9.8").
    // The next-shot place moves on in every case but a repeated record.
    ShotResult MachineShot(const MaschinenSchuss& s, int family, int width);
    // DISAG: a shot record with its shot number. The same record as the last one taken (the
    // machine sent it again because our acknowledgement got lost) is taken only once.
    ShotResult DisagShot(const AnsiString& record, int shotNumber, const MaschinenSchuss& s, int family);
    bool RepeatedDisag(const AnsiString& record) const { return !m_lastDisagRecord.IsEmpty() && record == m_lastDisagRecord; }
    // DISAG: a line that is no shot ("STA" starts a new card).
    void DisagLine(const AnsiString& line);
    // A record of several shots (RIKA, SAM); the last stored one becomes the grey field.
    std::vector<ShotResult> MachineRecord(const std::vector<MaschinenSchuss>& shots, int family, int width);

    // The field of a shot the DISAG machine asks to confirm: where that shot number went, else
    // counted back from the next-shot place; -1 when it lies outside the lane.
    int CorrectionField(int shotNumber, int shotsPerCard) const;
    // A confirmed (neu equal to alt) or changed ring value of a stored machine shot. When it
    // cannot be written it stays shown as typed and leaving the field tries again.
    bool Correct(int32_t ergnr, const AnsiString& neu, const AnsiString& alt);

private:
    AnsiString RingText(const pelk32_schuss& s, int width) const;
    void SetText(int i, const AnsiString& text);
    bool Write(const pelk32_schuss& s, const pelk32_teiler* t);
    // Writes the row (and Teiler row) meant for field i; when that fails the field keeps it for
    // the next time it is left.
    bool WriteOrKeep(int i, const pelk32_schuss& s, const pelk32_teiler* t);

    std::vector<Field> m_fields = std::vector<Field>(MaxFields);
    int m_typing = -1;                       // the field the user is typing in, -1 when none
    AnsiString m_lastDisagRecord;            // the last DISAG shot record taken, in any lane, since the card began
    std::map<int, int> m_disagFields;        // DISAG shot number -> field, since the card began
};
