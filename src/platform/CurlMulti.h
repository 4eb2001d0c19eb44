#pragma once
// The transfer loop of our libcurl workers: one easy handle on a multi handle until it ends or
// `abbrechen` is set (curl_multi_wakeup on the multi handle makes the loop look at once).
#include <atomic>
#include <curl/curl.h>

// The transfer's result; CURLE_ABORTED_BY_CALLBACK when it was abandoned. The easy handle must
// already be on the multi handle.
CURLcode CurlMultiAusfuehren(CURLM* multi, const std::atomic<bool>& abbrechen);
