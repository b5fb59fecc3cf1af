#pragma once

class KcApDocument;
class KcDbDatabase;

// The progress of one kyweb read or save, handed to the reader, the writer
// and the coders. It remembers the document whose drawing moves and where the
// work stands; nothing is shown to a host from it.
class KyFileProgress
{
public:
    static constexpr int kDefaultStep = 40;

    KyFileProgress() = default;
    virtual ~KyFileProgress();

    // Takes the database's document (none without one) and starts over.
    void setDatabase(KcDbDatabase* database);

    KcApDocument* document() const { return m_document; }
    int step() const { return m_step; }
    double scale() const { return m_scale; }
    int position() const { return m_position; }

private:
    KcApDocument* m_document = nullptr;
    int m_step = kDefaultStep;
    double m_scale = 1.0;
    int m_position = 0;
};
