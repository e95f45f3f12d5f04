#pragma once

#include <clocale>
#include <stdexcept>
#include <string>

// The C library speaks another locale on this thread for one scope: its
// error descriptions in that language and that locale's encoding.
class ThreadLocale {
public:
    explicit ThreadLocale(const char* name) : m_locale(::newlocale(LC_ALL_MASK, name, nullptr))
    {
        if (m_locale == nullptr)
            throw std::runtime_error(std::string("no locale ") + name + " here: scripts/setup generates it");
        m_previous = ::uselocale(m_locale);
    }
    ~ThreadLocale()
    {
        ::uselocale(m_previous);
        ::freelocale(m_locale);
    }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

private:
    locale_t m_locale;
    locale_t m_previous = nullptr;
};
