/*
 * Keeps named resource records in a vector sorted by CompareNames, so that Add and both Find
 * overloads can locate a name with one std::lower_bound search. Add skips a name already held,
 * which keeps names unique. The typed Find reuses the name lookup and then compares the type by
 * the same rule. ApplicationResources returns one list, created on its first call.
 */
#include "named_resources.h"

#include <QFile>

#include <algorithm>

namespace platform {

namespace {

// Only the bytes a to z are raised, and bytes above 127 pass unchanged, so the order never depends
// on a locale.
unsigned char UpperAscii(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

} // namespace

QByteArray TNamedResource::Data() const
{
    // The file is read again on every call, and a path that cannot be opened gives an empty array,
    // just as an empty file does.
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

int TResourceList::CompareNames(const std::string& a, const std::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    // Example: "ab" against "AB" matches at every byte and the sizes are equal, giving 0; "ab"
    // against "abc" matches as far as it goes and the shorter sorts first, giving -1.
    for (size_t i = 0; i < common; ++i) {
        const unsigned char x = UpperAscii(a[i]);
        const unsigned char y = UpperAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

void TResourceList::Add(std::string name, std::string type, QString path)
{
    const auto place = std::lower_bound(m_records.begin(), m_records.end(), name,
                                        [](const TNamedResource& record, const std::string& key) {
                                            return CompareNames(record.Name, key) < 0;
                                        });
    if (place != m_records.end() && CompareNames(place->Name, name) == 0)
        return;
    m_records.insert(place, TNamedResource{std::move(name), std::move(type), std::move(path)});
}

const TNamedResource* TResourceList::Find(const std::string& name) const
{
    const auto place = std::lower_bound(m_records.begin(), m_records.end(), name,
                                        [](const TNamedResource& record, const std::string& key) {
                                            return CompareNames(record.Name, key) < 0;
                                        });
    if (place == m_records.end() || CompareNames(place->Name, name) != 0)
        return nullptr;
    return &*place;
}

const TNamedResource* TResourceList::Find(const std::string& name, const std::string& type) const
{
    const TNamedResource* record = Find(name);
    return record && CompareNames(record->Type, type) == 0 ? record : nullptr;
}

TResourceList& ApplicationResources()
{
    static TResourceList list;
    return list;
}

} // namespace platform
