#pragma once

#include "support/FbTestFolder.h"

#include <memory>

class TDM;

namespace velmora::test {

// A fresh temporary program folder holding the schema's tables (and, when
// asked, the delivered price lists), with AppFolder pointed at it and a data
// module that connects to it exactly as the program does.
class AppTestFolder
{
public:
    // FirstRelease: the tables of the first delivered database only, as an
    // older file has them, none of the later additions.
    enum class Content { SchemaOnly, Delivered, FirstRelease };

    AppTestFolder();
    ~AppTestFolder();

    bool create(Content content = Content::Delivered);
    QString errorString() const { return m_error; }
    QString folder() const { return m_base.folder(); }
    QString databasePath() const { return m_base.databasePath(); }
    FbTestFolder &base() { return m_base; }

    // Creates the data module (the global DM), not connected.
    TDM *createDataModule();
    // Creates it if needed and connects it.
    TDM *connectDataModule();
    void destroyDataModule();

    // A separate connection (own attachment) to run set-up statements through.
    void exec(const QString &sql);

private:
    // The data module's Database/Location: this folder's file, embedded or
    // through the test server.
    void pointProgramHere() const;

    FbTestFolder m_base;
    QString m_error;
    std::unique_ptr<TDM> m_dm;
};

} // namespace velmora::test
