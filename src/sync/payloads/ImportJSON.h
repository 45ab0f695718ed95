#pragma once

#include "base/json/JsonObjectWriter.h"
#include "domain/legacy/ImportSummary.h"
#include "domain/legacy/PendingSourceChange.h"
#include "domain/legacy/SourceInterpretation.h"
#include "domain/legacy/SourceOriginals.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

/**
 * The JSON texts that the stored import records keep for their nested values, written by the
 * envelope's encoder so that they match the payloads byte for byte.
 * Each encode throws EncodingError when the value cannot be written.
 */
class ImportJSON
{
public:
    ImportJSON() = delete;

    static QString encode(const SourceOriginals &originals);
    static QString encode(const SourceInterpretation &interpretation);
    static QString encode(const PendingSourceChange &change);
    static QString encode(const ImportSummary &summary);
    /** Dispute id to chosen option id, as one object of strings. */
    static QString encode(const QMap<QString, QString> &decisions);

    /**
     * Reads a stored text back into its value: SourceOriginals, SourceInterpretation,
     * PendingSourceChange, ImportSummary or the dispute map. No value when the text is absent
     * or does not decode; the stored entity turns that into its corrupt-record error.
     */
    template <typename T>
    static std::optional<T> decode(const std::optional<QString> &text);

private:
    static QString encodeObject(const JsonObjectWriter &object);
};
