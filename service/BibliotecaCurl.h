#pragma once

#include <curl/curl.h>

// The libcurl functions the HTTPS transport calls. libcurl is loaded the first time a call needs it, not when
// the program starts: with the TLS, Kerberos, LDAP, SSH and HTTP/2 libraries it depends on, loading it would
// cost every start-up time and memory for what only a send uses.
struct TBibliotecaCurl
{
    decltype(&curl_easy_init) EasyInit;
    decltype(&curl_easy_setopt) EasySetopt;
    decltype(&curl_easy_perform) EasyPerform;
    decltype(&curl_easy_getinfo) EasyGetinfo;
    decltype(&curl_easy_cleanup) EasyCleanup;
    decltype(&curl_easy_strerror) EasyStrerror;
    decltype(&curl_slist_append) SlistAppend;
    decltype(&curl_slist_free_all) SlistFreeAll;
};

// Loaded and globally initialised once, on first use; fails with Exception when libcurl cannot be loaded or
// its initialisation fails, and tries again on the next use.
const TBibliotecaCurl& Curl();
