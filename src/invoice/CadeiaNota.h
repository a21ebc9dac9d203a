#pragma once

#include <memory>
#include <span>

#include <QHash>
#include <QString>

#include "invoice/LiberacoesFaturamento.h"
#include "invoice/print/FonteNotaBanco.h"

class CadeiaNota;
class NotaEmEmissao;
class QWidget;

/// The steps of a note after its editor.
enum class PassoNota {
    Cabecalho,   ///< CFOP and transport (TfmManNt1)
    Observacoes, ///< observation lines (TfmManNt2)
    Vencimentos, ///< instalments (TfmManNt3)
    Boletos,     ///< bank slips (TfmManNt4), only when the note has an amount for them
    Emissao,     ///< the issue: the variant's strategy
};

/// How the last step issues the note.
class EstrategiaEmissao
{
public:
    virtual ~EstrategiaEmissao() = default;
    /// Runs the issue of the chain's note modally over `pai`; true when the note was issued.
    virtual bool emite(const CadeiaNota &cadeia, QWidget *pai) const = 0;
};

/// A variant of the chain: its steps in order (the issue last) and how the issue is done.
struct CadeiaVariante
{
    VarianteNota variante;
    std::span<const PassoNota> passos;
    const EstrategiaEmissao &emissao;
};

/// The row of the chain table for a variant.
const CadeiaVariante &cadeiaDe(VarianteNota variante);

/// One run of a variant's chain over one note: which step follows which, and the running of a
/// step. The steps that edit the header see the note through NotaEmEmissao; the later ones
/// (instalments, bank slips, issue) only its key.
class CadeiaNota
{
public:
    /// From the editor's F12: the note's variant and key.
    explicit CadeiaNota(NotaEmEmissao &nota);
    /// The steps that work by key only.
    CadeiaNota(VarianteNota variante, const ChaveFaturamento &chave);

    VarianteNota variante() const { return m_variante; }
    ChaveFaturamento chave() const { return m_chave; }
    /// The note being issued; null for a chain run by key.
    NotaEmEmissao *nota() const { return m_nota; }

    /// The step after `passo` in the variant's chain; the bank slips are skipped when the note
    /// has no amount for them.
    PassoNota seguinte(PassoNota passo, bool comBoletos = true) const;
    /// Runs `passo` modally over `pai`; true when the note was issued there or further on.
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
    std::shared_ptr<QHash<int, QString>> m_bancos = std::make_shared<QHash<int, QString>>();
    bool m_boletosRecusados = false;
    VarianteNota m_variante;
    ChaveFaturamento m_chave;
    NotaEmEmissao *m_nota = nullptr;
};
