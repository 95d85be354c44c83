#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace platform {

// One named resource: its name, its type and where its bytes are. The bytes stay where they are
// until someone reads them.
struct TNamedResource
{
    std::string Name;
    std::string Type;
    QString Path; // a compiled-in resource file (":/...")

    QByteArray Data() const;
};

// The application's list of named resources, kept sorted by name and searched by halving. Names
// compare without regard to the case of the letters A to Z; every other byte compares by value,
// and a name that begins another sorts before it.
class TResourceList
{
public:
    // Adds a record; a name already held (in any letter case) is not added again.
    void Add(std::string name, std::string type, QString path);
    // The record of the name, or nullptr.
    const TNamedResource* Find(const std::string& name) const;
    // The record of the name when its type matches as well, or nullptr.
    const TNamedResource* Find(const std::string& name, const std::string& type) const;
    const std::vector<TNamedResource>& Records() const { return m_records; }

    // Negative, zero or positive as a sorts before, with or after b.
    static int CompareNames(const std::string& a, const std::string& b);

private:
    std::vector<TNamedResource> m_records;
};

TResourceList& ApplicationResources();

} // namespace platform
