#include "FtpClient.h"

#include "CurlMulti.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <deque>
#include <mutex>
#include <thread>

struct FtpClient::Befehl {
    FtpAuftrag art;
    std::string url, benutzer, passwort, lokal, caDatei;
    Zeitlimits limits;
};

// One connection: its worker thread, its libcurl handles and the requests waiting for it. The
// worker and the client each hold a share; whoever lets go last frees it. The handles are made,
// used and freed by the worker alone, so an abort never waits for the network.
struct FtpClient::Sitzung {
    std::mutex m;
    std::condition_variable cv;
    FtpClient* ziel = nullptr;  // null once the client let go: nothing is reported any more
    CURLM* multi = nullptr;     // woken by Abort while ziel is set; freed by the worker after that
    std::deque<Befehl> befehle;
    std::atomic<bool> abbrechen{false};
    uint64_t nr = 0;

    // Worker only.
    CURL* easy = nullptr;
    std::FILE* datei = nullptr;
    int64_t gesendet = 0;
    int64_t gemeldet = -1;
    bool ungeprueft = false;  // the certificate failed the check: encrypted without it from now on
    bool sizeGesendet = false;
    int sizeAntwort = 0;  // the server's code for SIZE; 0 before it answered

    // Hands a call to the client on the main thread, unless the client let go.
    template <class F>
    void melden(F f)
    {
        std::lock_guard<std::mutex> l(m);
        if (!ziel) return;
        FtpClient* c = ziel;
        QMetaObject::invokeMethod(c, [c, f = std::move(f)]() { f(c); }, Qt::QueuedConnection);
    }

    static void laufen(std::shared_ptr<Sitzung> s);
    FtpErgebnis ausfuehren(const Befehl& b);
    CURLcode versuch(const Befehl& b);
    static int mitlesen(CURL*, curl_infotype art, char* p, size_t n, void* user);
    static size_t lesen(char* p, size_t size, size_t n, void* user);
    static int fortschrittRueckruf(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow);
};

namespace {
// Workers still running. The end of the program waits a moment for them, so that none is cut off
// inside libcurl or the TLS library while those are torn down. Never destroyed: a worker that
// outlives the wait still finds it.
struct Arbeiter {
    std::mutex m;
    std::condition_variable cv;
    int laufend = 0;
};
Arbeiter& arbeiter()
{
    static auto* a = new Arbeiter;
    return *a;
}
struct ProgrammendeWartet {
    ~ProgrammendeWartet()
    {
        Arbeiter& a = arbeiter();
        std::unique_lock<std::mutex> l(a.m);
        a.cv.wait_for(l, std::chrono::seconds(2), [&] { return a.laufend == 0; });
    }
};

size_t verwerfen(char*, size_t size, size_t n, void*) { return size * n; }

std::string ohneRand(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

bool hatSteuerzeichen(const std::string& s)
{
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

bool istHostname(const std::string& h)
{
    if (h.size() > 2 && h.front() == '[' && h.back() == ']') {
        for (std::size_t i = 1; i + 1 < h.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(h[i])) && h[i] != ':' && h[i] != '.') return false;
        return true;
    }
    if (h.empty()) return false;
    for (unsigned char c : h)
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
    return true;
}
}

std::string FtpUrl(const AnsiString& host, int port, const AnsiString& verzeichnis, const AnsiString& datei)
{
    std::string h = ohneRand(host.str());
    std::string schema = "ftp";
    if (const auto p = h.find("://"); p != std::string::npos) {
        schema = h.substr(0, p);
        for (char& c : schema) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (schema != "ftp" && schema != "ftps") return {};
        h = h.substr(p + 3);
    }
    if (!istHostname(h) || port < 0 || port > 65535) return {};
    const std::string& d = verzeichnis.str();
    if (hatSteuerzeichen(d) || hatSteuerzeichen(datei.str()) || datei.str().find('/') != std::string::npos) return {};
    std::string pfad = "/" + d;
    if (!d.empty() && d.back() != '/') pfad += "/";
    pfad += datei.str();

    std::string url;
    CURLU* u = curl_url();
    bool ok = curl_url_set(u, CURLUPART_SCHEME, schema.c_str(), 0) == CURLUE_OK &&
              curl_url_set(u, CURLUPART_HOST, h.c_str(), 0) == CURLUE_OK &&
              (port == 0 || curl_url_set(u, CURLUPART_PORT, std::to_string(port).c_str(), 0) == CURLUE_OK) &&
              curl_url_set(u, CURLUPART_PATH, pfad.c_str(), CURLU_URLENCODE) == CURLUE_OK;
    char* text = nullptr;
    if (ok && curl_url_get(u, CURLUPART_URL, &text, 0) == CURLUE_OK && text) url = text;
    curl_free(text);
    curl_url_cleanup(u);
    return url;
}

size_t FtpClient::Sitzung::lesen(char* p, size_t size, size_t n, void* user)
{
    auto* s = static_cast<Sitzung*>(user);
    if (s->abbrechen) return CURL_READFUNC_ABORT;
    const size_t gelesen = std::fread(p, 1, size * n, s->datei);
    if (gelesen == 0 && std::ferror(s->datei)) return CURL_READFUNC_ABORT;
    s->gesendet += static_cast<int64_t>(gelesen);
    return gelesen;
}

int FtpClient::Sitzung::fortschrittRueckruf(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow)
{
    auto* s = static_cast<Sitzung*>(user);
    if (s->abbrechen) return 1;
    if (ulnow > 0 && ulnow != s->gemeldet) {
        s->gemeldet = ulnow;
        s->melden([nr = s->nr, count = static_cast<int64_t>(ulnow)](FtpClient* c) { c->fortschritt(nr, count); });
    }
    return 0;
}

int FtpClient::Sitzung::mitlesen(CURL*, curl_infotype art, char* p, size_t n, void* user)
{
    auto* s = static_cast<Sitzung*>(user);
    if (art == CURLINFO_HEADER_OUT && n >= 5 && std::memcmp(p, "SIZE ", 5) == 0) {
        s->sizeGesendet = true;
    } else if (art == CURLINFO_HEADER_IN && s->sizeGesendet && s->sizeAntwort == 0 && n >= 3 &&
               std::isdigit(static_cast<unsigned char>(p[0])) && std::isdigit(static_cast<unsigned char>(p[1])) &&
               std::isdigit(static_cast<unsigned char>(p[2]))) {
        s->sizeAntwort = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
    }
    return 0;
}

CURLcode FtpClient::Sitzung::versuch(const Befehl& b)
{
    CURL* e = easy;
    // A reset keeps the open connection; every option is set anew for each request.
    curl_easy_reset(e);
    curl_easy_setopt(e, CURLOPT_URL, b.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(e, CURLOPT_USERNAME, b.benutzer.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, b.passwort.c_str());
    if (ungeprueft) {
        curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 0L);
    } else {
        curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    }
    curl_easy_setopt(e, CURLOPT_PROXY, "");  // straight to the host, whatever the environment says
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(b.limits.verbindenMs));
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(b.limits.antwortS));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(b.limits.stillstandS));
    // What the server says about a file (its size and the like) is not for any output.
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, verwerfen);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, verwerfen);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, fortschrittRueckruf);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
    if (!b.caDatei.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, b.caDatei.c_str());
    gesendet = 0;
    gemeldet = -1;
    if (b.art == FtpAuftrag::Put) {
        datei = std::fopen(b.lokal.c_str(), "rb");
        if (!datei) return CURLE_READ_ERROR;
        std::fseek(datei, 0, SEEK_END);
        const long groesse = std::ftell(datei);
        std::fseek(datei, 0, SEEK_SET);
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_READFUNCTION, lesen);
        curl_easy_setopt(e, CURLOPT_READDATA, this);
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(groesse));
    } else {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    }
    if (b.art == FtpAuftrag::Size) {
        // The commands and answers are read only to tell whether the server knows SIZE at all.
        sizeGesendet = false;
        sizeAntwort = 0;
        curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(std::min(b.limits.antwortS, b.limits.sizeS)));
        curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, mitlesen);
        curl_easy_setopt(e, CURLOPT_DEBUGDATA, this);
    }

    curl_multi_add_handle(multi, e);
    const CURLcode code = CurlMultiAusfuehren(multi, abbrechen);
    curl_multi_remove_handle(multi, e);
    if (datei) {
        std::fclose(datei);
        datei = nullptr;
    }
    return code;
}

FtpErgebnis FtpClient::Sitzung::ausfuehren(const Befehl& b)
{
    FtpErgebnis erg;
    erg.art = b.art;
    if (b.url.empty()) {
        erg.fehler = CURLE_URL_MALFORMAT;
        return erg;
    }
    CURLcode code = versuch(b);
    // A certificate that cannot be checked: once more, encrypted but without the check. TLS is
    // then required, so a server that offered it never gets the password in the clear.
    if (code == CURLE_PEER_FAILED_VERIFICATION && !ungeprueft && !abbrechen) {
        ungeprueft = true;
        code = versuch(b);
    }
    if (b.art == FtpAuftrag::Size) {
        const bool unbekannt = code == CURLE_OK && (sizeAntwort == 500 || sizeAntwort == 502);
        const bool unbeantwortet = code == CURLE_OPERATION_TIMEDOUT && sizeGesendet && sizeAntwort == 0;
        if (unbekannt || unbeantwortet) {
            erg.ohneSize = true;
            code = CURLE_OK;
        } else if (code == CURLE_OK && sizeAntwort == 213) {
            curl_off_t laenge = -1;
            curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &laenge);
            erg.groesse = laenge;
        }
    }
    erg.fehler = code;
    erg.gesendet = gesendet;
    return erg;
}

void FtpClient::Sitzung::laufen(std::shared_ptr<Sitzung> s)
{
    s->easy = curl_easy_init();
    for (;;) {
        Befehl b;
        {
            std::unique_lock<std::mutex> l(s->m);
            s->cv.wait(l, [&] { return s->abbrechen || !s->befehle.empty(); });
            if (s->abbrechen) break;
            b = std::move(s->befehle.front());
            s->befehle.pop_front();
        }
        const FtpErgebnis erg = s->ausfuehren(b);
        s->melden([nr = s->nr, erg](FtpClient* c) { c->fertig(nr, erg); });
    }
    // Abort has set the flag under the lock and never touches the handles again.
    curl_easy_cleanup(s->easy);
    curl_multi_cleanup(s->multi);
    s->easy = nullptr;
    s->multi = nullptr;
    Arbeiter& a = arbeiter();
    std::lock_guard<std::mutex> l(a.m);
    --a.laufend;
    a.cv.notify_all();
}

FtpClient::FtpClient(QObject* parent) : QObject(parent)
{
    static const bool init = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)init;
    // Made after libcurl set up the TLS library, so it runs before that library's clean-up at exit.
    static ProgrammendeWartet wartet;
}

FtpClient::~FtpClient() { Abort(); }

void FtpClient::ConnectAsync()
{
    Abort();
    auftrag(FtpAuftrag::Connect);
}

void FtpClient::CwdAsync() { auftrag(FtpAuftrag::Cwd); }

void FtpClient::PutAsync() { auftrag(FtpAuftrag::Put); }

void FtpClient::SizeAsync() { auftrag(FtpAuftrag::Size); }

void FtpClient::auftrag(FtpAuftrag art)
{
    if (!m_sitzung) {
        auto s = std::make_shared<Sitzung>();
        s->ziel = this;
        s->nr = ++m_nr;
        s->multi = curl_multi_init();
        m_sitzung = s;
        {
            std::lock_guard<std::mutex> l(arbeiter().m);
            ++arbeiter().laufend;
        }
        std::thread(Sitzung::laufen, s).detach();
    }
    Befehl b;
    b.art = art;
    const bool mitDatei = art == FtpAuftrag::Put || art == FtpAuftrag::Size;
    b.url = FtpUrl(HostName, Port, art == FtpAuftrag::Connect ? AnsiString() : HostDirName,
                   mitDatei ? HostFileName : AnsiString());
    b.benutzer = UserName.str();
    b.passwort = PassWord.str();
    b.lokal = LocalFileName.str();
    b.caDatei = CaDatei.str();
    b.limits = Limits;
    {
        std::lock_guard<std::mutex> l(m_sitzung->m);
        m_sitzung->befehle.push_back(std::move(b));
    }
    m_sitzung->cv.notify_one();
    ++m_laufend;
}

void FtpClient::Abort()
{
    // Keep the connection alive until the lock below is released: the worker may have let go
    // of its share already.
    std::shared_ptr<Sitzung> s = std::move(m_sitzung);
    m_laufend = 0;
    if (!s) return;
    {
        std::lock_guard<std::mutex> l(s->m);
        s->ziel = nullptr;
        s->abbrechen = true;
        curl_multi_wakeup(s->multi);
    }
    s->cv.notify_one();
    ++m_nr;  // reports already on their way are dropped
}

void FtpClient::fortschritt(uint64_t sitzung, int64_t count)
{
    if (sitzung != m_nr || !m_sitzung) return;
    emit Progress(count);
}

void FtpClient::fertig(uint64_t sitzung, const FtpErgebnis& ergebnis)
{
    if (sitzung != m_nr || !m_sitzung) return;
    if (m_laufend > 0) --m_laufend;
    emit RequestDone(ergebnis);
}
