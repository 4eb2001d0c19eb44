#include "LaneModel.h"

#include "Ringwert.h"

#include <algorithm>

bool LaneModel::Occupied(int i) const
{
    const Field& f = At(i);
    return f.Stored.has_value() || !f.Text.Trim().IsEmpty() || Typing(i);
}

AnsiString LaneModel::RingText(const pelk32_schuss& s, int width) const
{
    return Tenths ? FormatZehntel(s.Ringwert_z, width) : AnsiString::Format("%d", s.Ringwert);
}

void LaneModel::SetText(int i, const AnsiString& text)
{
    Field& f = m_fields[static_cast<std::size_t>(i)];
    f.Text = text;
    f.Edited = false;
    f.Pending.reset();
    f.PendingTeiler.reset();
    if (i == m_typing) m_typing = -1;
    if (FieldChanged) FieldChanged(i);
}

bool LaneModel::Write(const pelk32_schuss& s, const pelk32_teiler* t)
{
    return !Store || Store(s, t);
}

bool LaneModel::WriteOrKeep(int i, const pelk32_schuss& s, const pelk32_teiler* t)
{
    const bool ok = Write(s, t);
    Field& f = m_fields[static_cast<std::size_t>(i)];
    f.Edited = !ok;
    if (ok) {
        f.Stored = s;
        f.Pending.reset();
        f.PendingTeiler.reset();
    } else {
        f.Pending = s;
        f.PendingTeiler = t ? std::optional<pelk32_teiler>(*t) : std::nullopt;
    }
    return ok;
}

void LaneModel::Load(int32_t tindex, const AnsiString& lane, int fields, bool tenths, const std::vector<pelk32_schuss>& rows)
{
    Tindex = tindex;
    Streifennr = lane;
    Fields = std::clamp(fields, 0, MaxFields);
    Tenths = tenths;
    for (Field& f : m_fields) f = Field();
    m_typing = -1;
    std::optional<int32_t> hoechster;
    for (const pelk32_schuss& r : rows) {
        if (r.Ergnr >= 0 && r.Ergnr < Fields) {
            m_fields[static_cast<std::size_t>(r.Ergnr)].Stored = r;
            m_fields[static_cast<std::size_t>(r.Ergnr)].Text = RingText(r, 2);
        }
        // A shot beyond the fields still counts: the lane is complete.
        hoechster = hoechster ? std::max(*hoechster, r.Ergnr) : r.Ergnr;
    }
    AktSchussIndex = hoechster ? *hoechster : 0;
    SchussIndex = hoechster ? *hoechster + 1 : 0;
    if (SchussIndex >= Fields) SchussIndex = AktSchussIndex = 0;
    Grey = AktSchussIndex;
    EingabeStatus = -1;
    MaschSchussIndex = 0;
    // The last DISAG record stays: sent again after the lane changed, it still is no new shot.
    m_disagFields.clear();
    if (FieldChanged)
        for (int i = 0; i < MaxFields; ++i) FieldChanged(i);
}

void LaneModel::Cleared()
{
    for (Field& f : m_fields) f = Field();
    m_typing = -1;
    SchussIndex = AktSchussIndex = 0;
    Grey = 0;
    EingabeStatus = -1;
    m_disagFields.clear();
    if (FieldChanged)
        for (int i = 0; i < MaxFields; ++i) FieldChanged(i);
}

std::optional<int> LaneModel::Enter(int i)
{
    const int letztes = Fields - 1;
    SchussIndex = i > letztes || i < 0 ? 0 : i;
    if (EingabeStatus < 0) AktSchussIndex = Grey >= 0 ? Grey : MaxFields;
    if (AktSchussIndex > letztes) AktSchussIndex = 0;
    if (EingabeStatus >= 0) {
        EingabeStatus = -2;
        return std::nullopt;
    }
    // Just loaded: the current shot as loaded. Otherwise the grey mark follows the user.
    const int zeigen = EingabeStatus == -1 ? AktSchussIndex : SchussIndex;
    Grey = zeigen;
    EingabeStatus = -2;
    return zeigen;
}

void LaneModel::Type(int i, const AnsiString& text)
{
    if (i < 0 || i >= MaxFields) return;
    Field& f = m_fields[static_cast<std::size_t>(i)];
    f.Text = text;
    f.Edited = true;
    // What the user types replaces a value that is still to be written.
    f.Pending.reset();
    f.PendingTeiler.reset();
    m_typing = i;
}

LaneModel::Typed LaneModel::StoreTyped(int i)
{
    if (i < 0 || i >= Fields) return Typed::Nothing;
    Field& f = m_fields[static_cast<std::size_t>(i)];
    // Only what the user typed is stored: a field nobody typed into never overwrites a stored shot.
    if (!f.Edited) return Typed::Nothing;
    if (f.Pending) {
        const pelk32_schuss s = *f.Pending;
        const std::optional<pelk32_teiler> t = f.PendingTeiler;
        return WriteOrKeep(i, s, t ? &*t : nullptr) ? Typed::Stored : Typed::Failed;
    }
    if (!RingwertGueltig(f.Text, Tenths)) {
        SetText(i, f.Stored ? RingText(*f.Stored, 2) : AnsiString());
        return Typed::Refused;
    }
    f.Edited = false;
    const pelk32_schuss alt = f.Stored.value_or(pelk32_schuss{});
    if (Tenths ? RingwertZehntel(f.Text) == alt.Ringwert_z : RingwertGanz(f.Text) == alt.Ringwert) return Typed::Nothing;
    const pelk32_schuss s{Tindex, Streifennr, i, RingwertGanz(f.Text), RingwertZehntel(f.Text), alt.x, alt.y, 0};
    // A shot changed by hand no longer counts for the Teiler ranking.
    const pelk32_teiler t{Tindex, Streifennr, i, 0, 0};
    return WriteOrKeep(i, s, &t) ? Typed::Stored : Typed::Failed;
}

LaneModel::Left LaneModel::Leave(int i, bool store, bool byUser)
{
    Left l;
    if (i == m_typing) m_typing = -1;
    if (store) l.Value = StoreTyped(i);
    if (byUser && i >= Fields - 1) {
        Grey = -1;
        SchussIndex = AktSchussIndex = 0;
        l.Restart = true;
    }
    return l;
}

int LaneModel::NextMachineField() const
{
    for (int j = std::max(SchussIndex, 0); j < Fields; ++j)
        if (!Occupied(j)) return j;
    return -1;
}

LaneModel::ShotResult LaneModel::MachineShot(const MaschinenSchuss& s, int family, int width)
{
    if (SchussIndex < 0) SchussIndex = AktSchussIndex = 0;
    ShotResult r;
    const int j = NextMachineField();
    if (j < 0) {
        // The lane is full from here on: the shot is neither shown nor stored.
        r.Outcome = ShotOutcome::NoField;
        ++SchussIndex;
        return r;
    }
    r.Field = j;
    EingabeStatus = std::max(family, 0);
    if (!s.Lesbar) {
        // No ring value a target can give: nothing stored, the field is left for typing.
        r.Outcome = ShotOutcome::Unreadable;
    } else {
        const pelk32_schuss row{Tindex, Streifennr, j, s.Ringwert, s.Ringwert_z, s.x, s.y, s.Kflag};
        const pelk32_teiler t{Tindex, Streifennr, j, s.Teilerwert, s.Gflag};
        SetText(j, RingText(row, width));
        // Not written: shown as typed, so that leaving the field tries again.
        r.Outcome = WriteOrKeep(j, row, &t) ? ShotOutcome::Stored : ShotOutcome::Failed;
    }
    MaschSchussIndex = j;
    SchussIndex = j + 1;
    return r;
}

LaneModel::ShotResult LaneModel::DisagShot(const AnsiString& record, int shotNumber, const MaschinenSchuss& s, int family)
{
    if (RepeatedDisag(record)) {
        ShotResult r;
        r.Outcome = ShotOutcome::Repeated;
        return r;
    }
    m_lastDisagRecord = record;
    const ShotResult r = MachineShot(s, family, 4);
    if (r.Field >= 0) {
        AktSchussIndex = r.Field;
        Grey = r.Field;
        m_disagFields[shotNumber] = r.Field;
    }
    // As after the focus moved to the shot's field.
    if (r.Field >= 0) EingabeStatus = -2;
    return r;
}

void LaneModel::DisagLine(const AnsiString& line)
{
    // A new card: its shot numbers start again.
    if (line.str().rfind("STA", 0) != 0) return;
    m_disagFields.clear();
    m_lastDisagRecord = AnsiString();
}

std::vector<LaneModel::ShotResult> LaneModel::MachineRecord(const std::vector<MaschinenSchuss>& shots, int family, int width)
{
    std::vector<ShotResult> out;
    for (const MaschinenSchuss& s : shots) {
        out.push_back(MachineShot(s, family, width));
        AktSchussIndex = SchussIndex;
    }
    Grey = MaschSchussIndex >= 0 && MaschSchussIndex < Fields ? MaschSchussIndex : -1;
    EingabeStatus = -10 - family;
    return out;
}

int LaneModel::CorrectionField(int shotNumber, int shotsPerCard) const
{
    if (const auto it = m_disagFields.find(shotNumber); it != m_disagFields.end()) return it->second;
    const int feld = shotNumber + SchussIndex - shotsPerCard - 1;
    return feld >= 0 && feld < Fields ? feld : -1;
}

bool LaneModel::Correct(int32_t ergnr, const AnsiString& neu, const AnsiString& alt)
{
    if (ergnr < 0 || ergnr >= Fields) return false;
    const Field& f = At(ergnr);
    // A shot still to be written is corrected as it came: its position and Teiler go with it.
    const std::optional<pelk32_schuss> offen = f.Pending;
    const std::optional<pelk32_teiler> offenTeiler = f.PendingTeiler;
    const pelk32_schuss gespeichert = offen ? *offen : f.Stored.value_or(pelk32_schuss{});
    SetText(ergnr, neu);
    if (!offen && (Tenths ? RingwertZehntel(neu) == gespeichert.Ringwert_z : RingwertGanz(neu) == gespeichert.Ringwert)) return false;
    // A confirmed machine value keeps its mark; a changed one is not marked. Without a stored
    // position (no row, a miss, none computed) there is nothing to mark: it would sit in the centre.
    const bool position = gespeichert.x != 0 || gespeichert.y != 0;
    const int32_t kflag = neu == alt && position && RingwertGanz(neu) > 0 ? 1 : 0;
    const pelk32_schuss s{Tindex, Streifennr, ergnr, RingwertGanz(neu), RingwertZehntel(neu), gespeichert.x, gespeichert.y, kflag};
    return WriteOrKeep(ergnr, s, offenTeiler ? &*offenTeiler : nullptr);
}
