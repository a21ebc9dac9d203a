/*
 * Pairs a key with a deferred removal that runs under Application::guard.
 */
#include "lists/ChaveTrabalho.h"

#include <utility>

#include "platform/widgets/Application.h"

const QString &ChaveTrabalho::abre(const QString &chave, std::function<void(const QString &)> removeLinhas)
{
    m_chave = chave;
    m_remove = std::move(removeLinhas);
    return m_chave;
}

void ChaveTrabalho::encerra()
{
    if (!m_remove || m_chave.isEmpty())
        return;
    // Emptied before the call, so a second encerra, as from the destructor, returns early.
    const auto remove = std::exchange(m_remove, nullptr);
    Application::guard([&] { remove(m_chave); });
}
