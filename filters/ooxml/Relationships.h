// The relationships of a package part (its .rels part): which parts and links it refers to.
#pragma once

#include "ZipPackage.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace harvix::filters {

struct Relationship {
    std::string Id;
    std::string Type;
    // A part name inside the package, or the link itself for an external target.
    std::string Target;
    bool External = false;
};

class Relationships {
public:
    // Reads the relationships of the part named Source ("" for the package itself).
    static Relationships Read(ZipPackage& Package, const std::string& Source);

    const Relationship* FindById(std::string_view Id) const;
    // Targets of every internal relationship whose type ends with "/" + TypeSuffix.
    std::vector<std::string> TargetsOfType(std::string_view TypeSuffix) const;
    const std::vector<Relationship>& All() const { return Items; }

private:
    std::vector<Relationship> Items;
    std::unordered_map<std::string, std::size_t> ById;
};

// The part a relative Target of part Source names ("word/document.xml" + "media/a.png").
std::string ResolvePartName(std::string_view Source, std::string_view Target);
// The name of the .rels part that holds Source's relationships.
std::string RelationshipsPartName(std::string_view Source);

} // namespace harvix::filters
