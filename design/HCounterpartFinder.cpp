/*
 * Builds matching keys from a node's fields and finds that node's counterpart in another tree. key
 * length-prefixes every part, so that different lists of parts cannot give the same string.
 * nodeKeys and titledKeys feed key the fields a node is matched by, and find tries the node's
 * searches in turn against the candidates collected by category.
 */
#include "HCounterpartFinder.h"

#include "HNode.h"

#include <algorithm>

// Each part is preceded by its length, in two characters.
QString HCounterpartFinder::key(std::initializer_list<QString> parts)
{
    // Each part costs two characters for its length plus its text, so the buffer is reserved once.
    // For the parts "id" and "7", the key is 2+2 + 2+1 = 7 characters.
    qsizetype size = 0;
    for (const QString& part : parts)
        size += 2 + part.size();
    QString key;
    key.reserve(size);
    for (const QString& part : parts) {
        // The length is split into its low and high 16 bits, one QChar each.
        const auto length = quint32(part.size());
        key += QChar(ushort(length & 0xFFFF));
        key += QChar(ushort(length >> 16));
        key += part;
    }
    return key;
}

QStringList HCounterpartFinder::nodeKeys(const HNode& node)
{
    return { key({ QStringLiteral("node"), QString::number(node.nodeID()), node.title(), node.typenum(),
                   QString::number(node.index()) }) };
}

QStringList HCounterpartFinder::titledKeys(const HNode& node)
{
    return { key({ QStringLiteral("label"), node.title(), node.label() }),
             key({ QStringLiteral("id"), node.title(), QString::number(node.nodeID()) }) };
}

HNode* HCounterpartFinder::find(const HNode& node, HNode* otherTree)
{
    if (!otherTree)
        return nullptr;
    QList<HNode*> candidates;
    // Candidates are the nodes otherTree collects for the node's category through collectByType.
    otherTree->collectByType(node.getCategory(), &candidates);
    for (const HNode::CounterpartSearch& search : node.counterpartSearches()) {
        HNode* found = nullptr;
        for (HNode* candidate : std::as_const(candidates)) {
            if (!candidate)
                continue;
            const QStringList keys = candidate->counterpartKeys();
            const bool known = std::any_of(keys.cbegin(), keys.cend(),
                                           [&](const QString& key) { return search.keys.contains(key); });
            if (!known)
                continue;
            found = candidate;
            // Without takeLast, the first match ends the scan; with it, the scan runs on and the
            // last match is kept.
            if (!search.takeLast)
                break;
        }
        if (found)
            return found;
    }
    return nullptr;
}
