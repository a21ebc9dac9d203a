#pragma once

#include <functional>

#include <QString>

/// A window's key of its rows in shared work tables: taken when the window opens and ended once,
/// by what removes its rows, when the window closes or at the latest when it is destroyed. An
/// error while ending is shown by the application's boundary, never thrown.
class ChaveTrabalho
{
public:
    ChaveTrabalho() = default;
    ChaveTrabalho(const ChaveTrabalho &) = delete;
    ChaveTrabalho &operator=(const ChaveTrabalho &) = delete;
    ~ChaveTrabalho() { encerra(); }

    /// Takes `chave` and what removes its rows; answers the key.
    const QString &abre(const QString &chave, std::function<void(const QString &)> removeLinhas);
    /// Removes the key's rows, the first time only.
    void encerra();
    const QString &chave() const { return m_chave; }

private:
    QString m_chave;
    std::function<void(const QString &)> m_remove;
};
