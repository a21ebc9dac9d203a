#pragma once

#include <memory>

#include <QHash>
#include <QString>

#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

class NotaEmEmissao;
class QWidget;

/// One run of a kind's chain over one note: which step follows which, and the running of a step
/// through the kind's factories. The steps that edit the header see the note through
/// NotaEmEmissao; the later ones (instalments, bank slips, issue) only its key.
class CadeiaNota
{
public:
    /// From the editor's F12: the note being issued.
    CadeiaNota(const TipoNota &tipo, NotaEmEmissao &nota);
    /// The steps that work by key only.
    CadeiaNota(const TipoNota &tipo, const ChaveNota &chave);

    const TipoNota &tipo() const { return *m_tipo; }
    VarianteNota variante() const { return m_tipo->variante; }
    ChaveNota chave() const { return m_chave; }
    /// The note being issued; null for a chain run by key.
    NotaEmEmissao *nota() const { return m_nota; }

    /// The step after `passo` in the kind's chain; the bank slips are skipped when the note has
    /// no amount for them.
    PassoNota seguinte(PassoNota passo, bool comBoletos = true) const;
    /// Runs `passo` modally over `pai`; true when the note was issued there or further on. The
    /// issue runs the kind's strategy; a step the kind does not have is a fault of the program.
    bool executa(PassoNota passo, QWidget *pai) const;
    /// Runs the chain from its first step.
    bool executa(QWidget *pai) const;

    /// The person declined the bank slips of a note that has an amount for them (NF-e): the
    /// issue records it (FlgVerBol 1) with the note's marks.
    bool boletosRecusados() const { return m_boletosRecusados; }
    void defineBoletosRecusados(bool recusados) { m_boletosRecusados = recusados; }

    /// Bank names by code, as the steps of this run found them: the instalments and the bank
    /// slips look a bank up once (the copies of a chain share them).
    QHash<int, QString> &bancos() const { return *m_bancos; }

private:
    const TipoNota *m_tipo;
    std::shared_ptr<QHash<int, QString>> m_bancos = std::make_shared<QHash<int, QString>>();
    bool m_boletosRecusados = false;
    ChaveNota m_chave;
    NotaEmEmissao *m_nota = nullptr;
};
