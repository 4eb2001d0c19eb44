#pragma once
// Records of the scoring machine wait here while a modal box or dialog is open, or while an
// earlier record is still being handled, and are handed on one after the other, in order,
// once nothing modal is open any more. So no two shots land on one field and none is lost.
#include "platform/AnsiString.h"

#include <QObject>
#include <deque>
#include <functional>

struct MaschinenDatensatz {
    enum Art { Daten, Korrektur, Fehler, Status };
    Art art = Daten;
    int maschTyp = 0;        // Konfigdaten.MaschTyp of the component that sent it
    AnsiString text;         // the record (Daten), the machine's ring value (Korrektur)
    int schussnr = 0;        // Korrektur: the machine's shot number
    int fehlercode = 0;      // Fehler: the error code; Status: the status
    // Korrektur: receives the confirmed or changed ring value for the machine.
    std::function<void(const AnsiString&)> antwort;
};

class Maschinenpuffer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const MaschinenDatensatz&)>;

    explicit Maschinenpuffer(QObject* parent = nullptr);
    ~Maschinenpuffer() override;

    void SetHandler(Handler h) { m_handler = std::move(h); }
    // Takes a record: handled at once when nothing holds it back, else queued.
    void Push(MaschinenDatensatz d);
    // Hands on the queued records as far as nothing holds them back.
    void Abarbeiten();
    std::size_t Wartend() const { return m_warteschlange.size(); }
    bool Gesperrt() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void spaeterAbarbeiten();

    Handler m_handler;
    std::deque<MaschinenDatensatz> m_warteschlange;
    bool m_inArbeit = false;
    bool m_angestossen = false;
};
