#include "CurlMulti.h"

CURLcode CurlMultiAusfuehren(CURLM* multi, const std::atomic<bool>& abbrechen)
{
    int laufend = 1;
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    while (!abbrechen) {
        if (curl_multi_perform(multi, &laufend) != CURLM_OK) break;
        if (laufend == 0) {
            int rest = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &rest))
                if (msg->msg == CURLMSG_DONE) code = msg->data.result;
            break;
        }
        // Wakes up early on traffic or on an abort; libcurl shortens the wait to its own next time-out.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    return code;
}
