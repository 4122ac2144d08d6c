/*
 * Looks up texts in the catalogue in use, falls back to their English, and puts arguments and
 * numbers into patterns. The catalogue, its name and its message stream sit together in one object
 * that use_catalogue replaces atomically. A lookup first takes its own shared pointer to that
 * object, so a change meanwhile neither mixes two languages nor frees the catalogue it is reading.
 * The lookup watch is not exchanged this way, so it must be set while no other thread looks up
 * texts.
 */
#include "text/translation.h"

#include <atomic>
#include <iostream>
#include <mutex>

namespace {

/// The catalogue in use and what to say of a text it lacks. Set on the
/// game's own thread; read on any, the hint's threads included.
struct InUse {
    std::shared_ptr<const Catalogue> catalogue;
    std::string name;
    // Not owned: the stream must live as long as lookups may still report to it.
    std::ostream* messages = nullptr;
    /// Whether a missing text has been said already.
    std::shared_ptr<std::once_flag> missing_said = std::make_shared<std::once_flag>();
};

std::shared_ptr<const InUse>& in_use_slot()
{
    // Created at the first call and never null, so callers may follow the pointer unchecked. It is
    // reached only through atomic_load and atomic_store.
    static std::shared_ptr<const InUse> slot = std::make_shared<InUse>();
    return slot;
}

std::shared_ptr<const InUse> in_use()
{
    return std::atomic_load(&in_use_slot());
}

void say_missing(const InUse& use, const std::string& english)
{
    if (!use.messages)
        return;
    // The flag belongs to the catalogue's use, so threads that miss texts together give one
    // message, and a newly set catalogue may report again.
    std::call_once(*use.missing_said, [&] {
        *use.messages << "language: " << use.name << " has no translation of \"" << english
                      << "\": its English is shown, and so is that of any other text it lacks" << std::endl;
    });
}

std::function<void(const std::string&, const std::string&)>& lookup_watch()
{
    static std::function<void(const std::string&, const std::string&)> watch;
    return watch;
}

} // namespace

void watch_lookups(std::function<void(const std::string& context, const std::string& english)> watch)
{
    lookup_watch() = std::move(watch);
}

void use_catalogue(std::shared_ptr<const Catalogue> catalogue, const std::string& name, std::ostream* messages)
{
    auto use = std::make_shared<InUse>();
    use->catalogue = std::move(catalogue);
    use->name = name;
    use->messages = messages;
    std::atomic_store(&in_use_slot(), std::shared_ptr<const InUse>(std::move(use)));
}

std::shared_ptr<const Catalogue> catalogue_in_use()
{
    return in_use()->catalogue;
}

std::string trc(const std::string& context, const std::string& english)
{
    // Called before the catalogue is consulted, so lookups are seen even when none is in use.
    if (lookup_watch())
        lookup_watch()(context, english);
    const std::shared_ptr<const InUse> use = in_use();
    if (!use->catalogue)
        return english;
    if (const std::string* found = use->catalogue->find(context, english))
        return *found;
    say_missing(*use, english);
    return english;
}

std::string tr(const std::string& english)
{
    return trc("", english);
}

std::string trn(const std::string& singular, const std::string& plural, std::uint64_t n)
{
    if (lookup_watch())
        lookup_watch()("", singular);
    const std::shared_ptr<const InUse> use = in_use();
    if (use->catalogue) {
        if (const std::string* found = use->catalogue->find_plural("", singular, n))
            return *found;
        say_missing(*use, singular);
    }
    // The English rule, which counts 0 as plural.
    return n == 1 ? singular : plural;
}

std::string decimal_text(const std::string& classic)
{
    const std::string separator = trc("number", ".");
    if (separator == ".")
        return classic;
    std::string out;
    // The separator is a string because it may take several bytes in UTF-8; with "," the figure
    // "52.2" becomes "52,2".
    for (const char c : classic)
        out += c == '.' ? separator : std::string(1, c);
    return out;
}

std::string percent_text(const std::string& classic)
{
    // In "%1%" the last % has no digit after it and stays, so "52.2" gives "52.2%".
    return format_text(trc("number", "%1%"), decimal_text(classic));
}

std::string percent_text(long long whole)
{
    return percent_text(std::to_string(whole));
}

std::string format_text(const std::string& pattern, const std::string* arguments, std::size_t count)
{
    std::string out;
    out.reserve(pattern.size());
    // One pass over the pattern alone: a "%1" inside an argument is not replaced again, and "%12"
    // is the first argument followed by a 2.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const std::size_t index = std::size_t(pattern[i + 1] - '1');
            // A placeholder without its argument stays as it is written.
            if (index < count)
                out += arguments[index];
            else
                out.append(pattern, i, 2);
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}
