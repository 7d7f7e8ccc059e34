#pragma once

#include <QObject>

namespace db {
class Client;
class Connection;
class Transaction;
class Query;
class DataSource;
} // namespace db

// The data module: the program's only connection, its two transactions and
// every query that more than one window shares. Created once at start-up,
// not connected; the login connects it. Reached through DM.
class TDM : public QObject
{
    Q_OBJECT

public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    db::Client *fbProvider = nullptr;
    db::Connection *ConFbVelmora = nullptr;
    db::Transaction *TransFbDefault = nullptr; // read-only, read committed
    db::Transaction *TransFbUpdate = nullptr;  // read-write, read committed

    db::Query *QryDataislem = nullptr; // every data-changing statement
    db::Query *QryDataOku = nullptr;
    db::Query *QryUsers = nullptr; // parameter APID
    db::Query *Zlv_Profil = nullptr;
    db::Query *Zlv_BProfil = nullptr;
    db::Query *Zlv_Borular = nullptr;
    db::Query *Zlv_BBorular = nullptr;
    db::Query *Zlv_IskBorular = nullptr;
    db::Query *Zlv_DigerMalz = nullptr;
    db::Query *Zlv_DigerMalzBul = nullptr; // parameter MID
    db::Query *QryOranlar = nullptr;

    db::DataSource *DsUsers = nullptr;

    // Sets every connection parameter; runs before each connect.
    void ConFbVelmoraBeforeConnect();

private:
    db::Query *makeQuery(const char *name, db::Transaction *transaction);
};

extern TDM *DM;
