#pragma once

// Import declarations (table DI) of the items of an other-type NF-e and the additions of each
// declaration (DIDET), without a window: the rows of one item, their checks, their writes (each
// in its own transaction; a declaration's key comes from its generator, so one item may carry
// several), and the checks F12 makes before the note goes to its first step: the items of CFOP
// "3..." that lack a declaration or an addition, and a return or complement note that refers
// to no document (FATGER_REF). Notes are selected by their whole key (company, date, number).

#include <optional>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "othernotes/ItensOutraNota.h"

namespace outras {

namespace textos {
QString concluirDiAntes();        ///< "Necessário concluir a DI antes de incluir nova."
QString numeroDiObrigatorio();    ///< "Obrigatório informar número da DI."
QString localObrigatorio();       ///< "Obrigatório informar local de desembarque."
QString ufObrigatoria();          ///< "Obrigatório informar UF de desembarque."
QString exportadorObrigatorio();  ///< "Obrigatório informar código de exportador."
QString adicaoObrigatoria();      ///< "Obrigatório informar número da adição."
QString itensSemDi();             ///< "Há itens sem DI ou sem adição da DI : "
QString referenciaObrigatoria();  ///< "É necessário informar a Danfe de referência. Verifique e tente novamente."
}

/// A refusal shown in a message box: its caption and its text.
struct Recusa
{
    QString titulo;
    QString mensagem;
};

class DeclaracoesImportacao
{
public:
    /// The billing pattern's mode asks for declarations ("Importacao", "Importacao direta").
    static bool modoExigeDeclaracao(const QString &modPfa);
    /// The mode names earlier documents ("Devolucoes", "Complemento", whatever the case and
    /// the blanks around it).
    static bool modoExigeReferencia(const QString &modPfa);
    /// The declaration dialog opens for the item: its CFOP begins with "3" and the note is
    /// still "Nao Concluido".
    static bool abreParaItem(const QString &codCfo, const QString &sitGer);
    /// The mode of the billing pattern (EstPfa) by code and type; empty when none.
    static QString modoDoPadrao(const QString &codPfa, const QString &tipPfa);

    /// The items of CFOP "3..." of the note with no declaration, or with a declaration without
    /// an addition, as "group.subgroup.item", in item order.
    static QStringList itensSemDeclaracao(const ChaveOutraNota &nota);
    /// How many documents the note refers to.
    static int contaReferencias(const ChaveOutraNota &nota);
    /// The checks of F12, the declarations first: nothing when the note may go on.
    /// `exigeDeclaracao`: the form's flag (the pattern's mode, or an item just opened).
    static std::optional<Recusa> confereContinuacao(const ChaveOutraNota &nota, bool exigeDeclaracao,
                                                    const QString &modPfa);

    /// The item's declarations in key order, every column.
    static QList<QVariantMap> leDeclaracoes(int idFatGe2);
    /// A declaration's additions in NSEQADIC order.
    static QList<QVariantMap> leAdicoes(int idDi);
    /// Whether the item has a declaration (the grid's mark "*").
    static bool temDeclaracao(int idFatGe2);
    /// The ID_FATGE2 of the note's items that have a declaration (one statement).
    static QSet<int> itensComDeclaracao(const ChaveOutraNota &nota);

    /// A new declaration of the item: the last one typed in the form gives the number, dates,
    /// place, state and exporter; the origin table "FAT" (of "FATGE2").
    static QVariantMap novaDeclaracao(int idFatGe2, const QVariantMap &ultima = {});
    /// A new addition: sequence 1, discount 0, quantity 0, the item's code as the maker's code.
    static QVariantMap novaAdicao(int idDi, const QString &codigoItem);
    static std::optional<ErroCampo> confereDeclaracao(const QVariantMap &di);
    static std::optional<ErroCampo> confereAdicao(const QVariantMap &adicao);
    /// Stores a declaration in its own transaction (inserted when it has no ID_DI yet) and
    /// returns it as stored. An existing one is written through the guarded path: only the
    /// columns that differ from `lida` (the row as this desk read it; empty: as it stands now),
    /// each over its value there, so another desk's change is kept or reported
    /// (UpdateConflictError), never overwritten. Throws DbError.
    static QVariantMap gravaDeclaracao(const QVariantMap &di, const QVariantMap &lida = {});
    static QVariantMap gravaAdicao(const QVariantMap &adicao, const QVariantMap &lida = {});
    /// Deletes a declaration (its additions go with it) or an addition. Throws DbError.
    static void excluiDeclaracao(int idDi);
    static void excluiAdicao(int idDiDet);
};

} // namespace outras
