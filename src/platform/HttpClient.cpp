#include "HttpClient.h"

#include "CurlMulti.h"

#include <atomic>
#include <curl/curl.h>
#include <mutex>
#include <string>
#include <thread>

namespace {
// The request's lock keeps a flag of its own in our code: glibc's unlock is not instrumented, so only
// this way does AddressSanitizer see a lock or unlock of a request that is already gone.
class AuftragSperre {
public:
    void lock()
    {
        m_m.lock();
        m_gesperrt = true;
    }
    void unlock()
    {
        m_gesperrt = false;
        m_m.unlock();
    }

private:
    std::mutex m_m;
    bool m_gesperrt = false;
};
}

struct HttpClient::Auftrag {
    AuftragSperre m;
    HttpClient* ziel = nullptr;  // null once nobody wants its signals
    CURLM* multi = nullptr;      // set while the worker's loop runs; guarded by m
    std::atomic<bool> abbrechen{false};
    uint64_t nr = 0;
    bool kopf = false;
    std::string url, userAgent, accept, caDatei;
    Zeitlimits limits;
    CURL* easy = nullptr;        // worker only
    int64_t empfangen = 0;       // worker only

    // Hands a call to the client on the main thread, unless the request was abandoned.
    template <class F>
    void melden(F f)
    {
        std::lock_guard<AuftragSperre> l(m);
        if (!ziel) return;
        HttpClient* c = ziel;
        QMetaObject::invokeMethod(c, [c, f = std::move(f)]() { f(c); }, Qt::QueuedConnection);
    }
};

namespace {
std::atomic<int> g_laufendeArbeiter{0};

size_t verwerfen(char*, size_t size, size_t n, void*) { return size * n; }
}

size_t HttpClient::schreiben(char* p, size_t size, size_t n, void* user)
{
    auto* a = static_cast<Auftrag*>(user);
    if (a->abbrechen) return 0;
    const size_t len = size * n;
    curl_off_t cl = -1;
    curl_easy_getinfo(a->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &cl);
    a->empfangen += static_cast<int64_t>(len);
    QByteArray stueck(p, static_cast<qsizetype>(len));
    a->melden([nr = a->nr, cl, stueck](HttpClient* c) { c->stueckErhalten(nr, cl, stueck); });
    return len;
}

void HttpClient::ausfuehren(std::shared_ptr<HttpClient::Auftrag> a)
{
    CURL* e = curl_easy_init();
    CURLM* multi = curl_multi_init();
    curl_slist* kopfzeilen = curl_slist_append(nullptr, ("Accept: " + a->accept).c_str());
    a->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, a->url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, a->userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, kopfzeilen);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(a->limits.verbindenMs));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(a->limits.stillstandS));
    if (a->kopf) {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(a->limits.kopfMs));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, verwerfen);
    } else {
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, schreiben);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
    }
    if (!a->caDatei.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, a->caDatei.c_str());
    char fehler[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, fehler);
    curl_multi_add_handle(multi, e);
    {
        std::lock_guard<AuftragSperre> l(a->m);
        a->multi = multi;
    }
    const CURLcode code = CurlMultiAusfuehren(multi, a->abbrechen);
    {
        std::lock_guard<AuftragSperre> l(a->m);
        a->multi = nullptr;
    }
    HttpAntwort ant;
    ant.ok = code == CURLE_OK;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &ant.status);
    curl_off_t cl = -1;
    curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &cl);
    ant.contentLength = cl;
    ant.empfangen = a->empfangen;
    char* eff = nullptr;
    curl_easy_getinfo(e, CURLINFO_EFFECTIVE_URL, &eff);
    ant.effektiveUrl = eff ? eff : "";
    ant.fehler = fehler[0] ? fehler : curl_easy_strerror(code);
    curl_multi_remove_handle(multi, e);
    curl_easy_cleanup(e);
    curl_multi_cleanup(multi);
    curl_slist_free_all(kopfzeilen);
    a->melden([nr = a->nr, ant](HttpClient* c) { c->fertig(nr, ant); });
    a.reset();
    --g_laufendeArbeiter;
}

int HttpClient::LaufendeArbeiter() { return g_laufendeArbeiter.load(); }

HttpClient::HttpClient(QObject* parent) : QObject(parent)
{
    static const bool init = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)init;
}

HttpClient::~HttpClient() { Abort(); }

void HttpClient::Head() { starten(true); }

void HttpClient::GetASync() { starten(false); }

void HttpClient::starten(bool kopf)
{
    Abort();
    auto a = std::make_shared<Auftrag>();
    a->ziel = this;
    a->nr = ++m_nr;
    a->kopf = kopf;
    a->url = URL.str();
    a->userAgent = UserAgent.str();
    a->accept = Accept.str();
    a->caDatei = CaDatei.str();
    a->limits = Limits;
    m_docName = AnsiString();
    m_contentLength = -1;
    m_empfangen = 0;
    m_docBegonnen = false;
    m_auftrag = a;
    // The worker owns its share of the request and ends by itself, also after an abort.
    ++g_laufendeArbeiter;
    std::thread(ausfuehren, std::move(a)).detach();
}

void HttpClient::Abort()
{
    if (!m_auftrag) return;
    // Our share is released only after the lock: a worker that has already ended has dropped its
    // share, and the request (with its mutex) goes when `a` does.
    const std::shared_ptr<Auftrag> a = std::move(m_auftrag);
    {
        std::lock_guard<AuftragSperre> l(a->m);
        a->ziel = nullptr;
        a->abbrechen = true;
        if (a->multi) curl_multi_wakeup(a->multi);
    }
    ++m_nr;  // calls already on their way are dropped
}

void HttpClient::stueckErhalten(uint64_t nr, int64_t contentLength, const QByteArray& stueck)
{
    if (nr != m_nr || !m_auftrag) return;
    m_contentLength = contentLength;
    if (!m_docBegonnen) {
        m_docBegonnen = true;
        emit DocBegin();
        if (nr != m_nr) return;  // aborted by a receiver
    }
    m_empfangen += stueck.size();
    emit DocData(stueck);
}

void HttpClient::fertig(uint64_t nr, const HttpAntwort& antwort)
{
    if (nr != m_nr || !m_auftrag) return;
    m_auftrag.reset();
    m_contentLength = antwort.contentLength;
    m_docName = antwort.ok && antwort.status >= 200 && antwort.status < 300 ? GetUrlDateiname(antwort.effektiveUrl)
                                                                           : AnsiString();
    emit RequestDone(antwort);
}

AnsiString GetUrlDateiname(const AnsiString& url)
{
    const std::string& s = url.str();
    const auto p = s.rfind('/');
    return p == std::string::npos ? url : AnsiString(s.substr(p + 1));
}
