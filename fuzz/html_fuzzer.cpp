#include "import/archive/HTMLDocument.h"

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto root = HTMLDocument::parse(QString::fromUtf8(QByteArrayView(data, qsizetype(size))));
    const QList<const HTMLElement *> all = root->descendants([](const HTMLElement &) { return true; });
    for (const HTMLElement *element : all) {
        if (element->name().isEmpty())
            std::abort();
        for (const HTMLNode &child : element->children()) {
            if (!child.element() && child.text().isEmpty())
                std::abort();
        }
        (void)element->classes();
        (void)(*element)[u"id"_s];
    }
    (void)root->text();
    (void)root->first([](const HTMLElement &element) { return element.hasClass(u"page-body"); });
    return 0;
}
