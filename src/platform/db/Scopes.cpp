/*
 * Ties the opening and closing calls on a data set or a transaction to a block's scope, so the
 * closing call also runs when an exception leaves the block.
 */
#include "db/Scopes.h"

#include "db/DataSet.h"
#include "db/Transaction.h"

#include <exception>

namespace db {

ControlsDisabled::ControlsDisabled(DataSet *dataSet)
    : m_dataSet(dataSet)
{
    if (m_dataSet)
        m_dataSet->disableControls();
}

ControlsDisabled::~ControlsDisabled()
{
    if (m_dataSet)
        m_dataSet->enableControls();
}

TransactionScope::TransactionScope(Transaction &transaction, Running running)
    : m_transaction(transaction)
{
    if (!m_transaction.isActive()) {
        m_transaction.start();
        m_started = true;
    }
    m_owned = m_started || running == Running::TakeOver;
}

TransactionScope::~TransactionScope()
{
    if (!m_owned || !m_transaction.isActive())
        return;
    try {
        m_transaction.rollback();
    } catch (const std::exception &) {
        // Nothing more to do: the engine drops the work with the handle.
    }
}

void TransactionScope::commit()
{
    if (!m_owned)
        return;
    // Ownership is given up before the commit, so when commit() throws, the destructor does not
    // roll back a second time.
    m_owned = false;
    m_transaction.commit();
}

} // namespace db
