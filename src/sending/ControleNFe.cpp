/*
 * Makes one list out of several note tables: each declared family gives a select of the same
 * columns, Union All joins them, and the filters, company rule and order work on the result under
 * the alias C. The declaration is cached in lista(), so the grid, the filters and abre share one
 * definition. A new column has to be added to the family select, to the empty select and to the
 * declaration, in the same position in both selects.
 */
#include "sending/ControleNFe.h"

#include "lists/FiltroEmpresa.h"
#include "notebase/FiltrosAcompanhamento.h"
#include "notes/TipoNota.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"

namespace ControleNFe {

namespace {
/// The families that declare their row of the list, in the order registered.
std::vector<const TipoNota *> familias()
{
    std::vector<const TipoNota *> r;
    for (const TipoNota *t : TiposNota::todos())
        if (t->variante == VarianteNota::NFe && t->controleDeclarado())
            r.push_back(t);
    return r;
}

/// The note's key as one text: its key columns joined by "/".
QString chaveEmTexto(const TipoNota &t)
{
    // Families differ in number and names of key columns, so one text lets them share a column.
    // Key columns A and B give N.A || '/' || N.B, which the database turns into something like
    // 1/250.
    QStringList partes;
    for (const QString &c : t.colunasChave)
        partes << QStringLiteral("N.") + c;
    return partes.join(QStringLiteral(" || '/' || "));
}

/// One family's notes issued as NF-e, in the columns of the list. The texts are the program's
/// own declarations, never a person's.
QString uniao()
{
    QStringList selects;
    for (const TipoNota *t : familias()) {
        const FaceControle &f = t->controle();
        // A union matches columns by position, so the casts hold the literal and expression
        // columns to one type and width across families. The multi-argument arg() takes nine texts
        // at most, hence the second call for %10; the texts of the first call must not contain a
        // %n mark, or the second would fill it.
        selects << QStringLiteral("Select N.CodEmp, N.NroNfs, Cast('%1' as Char(12)) as VTipo, N.DteNfe, %2 as NumRes,"
                                  " %3 as CgcCli, Cast(%10 as VarChar(70)) as NomEnt, %4 as TotFat, N.FlgNfe, N.SeqNfe,"
                                  " %5 as SitFat, N.RetNfe, Cast('%6' as Char(2)) as Familia,"
                                  " Cast(%7 as VarChar(80)) as Chave From %8 N%9 Where N.FlgNfe = 'Sim'")
                       .arg(f.tipoControle, f.numeroControle, f.cnpjControle, f.totalControle, f.situacaoControle,
                            t->sigla, chaveEmTexto(*t), t->tabela, f.juncaoControle)
                       .arg(f.nomeControle);
    }
    // No family declared: an empty list of the same columns.
    if (selects.isEmpty())
        return QStringLiteral("Select Cast(0 as Integer) as CodEmp, Cast(0 as Integer) as NroNfs,"
                              " Cast('' as Char(12)) as VTipo, Cast(null as Date) as DteNfe, Cast(0 as Integer) as NumRes,"
                              " Cast('' as VarChar(20)) as CgcCli, Cast('' as VarChar(70)) as NomEnt,"
                              " Cast(0 as Numeric(15,2)) as TotFat, Cast('' as VarChar(3)) as FlgNfe,"
                              " Cast('' as VarChar(44)) as SeqNfe, Cast('' as VarChar(20)) as SitFat,"
                              " Cast('' as VarChar(255)) as RetNfe, Cast('' as Char(2)) as Familia,"
                              " Cast('' as VarChar(80)) as Chave From RDB$DATABASE Where 1 = 0");
    return selects.join(QStringLiteral(" Union All "));
}

ListaDeclarada declara()
{
    using namespace TabelaLista;
    using namespace FiltrosAcompanhamentoBase;
    ListaDeclarada l;
    FiltroDeclarado empresa = FiltroCodigoEmpresa(QStringLiteral("C.CodEmp"));
    empresa.rotulo = QStringLiteral("Empresa:");
    l.filtros = {empresa, numero("NRONFS", "No. da nota fiscal:", QStringLiteral("C.NroNfs"), "EdPsqNroNfs"),
                 data("DTENFE1", "Emissão da NF-e de:", QStringLiteral("C.DteNfe"), F::MaiorIgual, "EdPsqDteNfe1", P::Linha),
                 data("DTENFE2", "Emissão da NF-e de:", QStringLiteral("C.DteNfe"), F::MenorIgual, "EdPsqDteNfe2", P::Ate),
                 opcao("VTIPO", "Tipo:", QStringLiteral("C.VTipo"), "EdPsqTipo")};
    l.colunas = {{"NRONFS", "Nº Nota", 7, "C.NroNfs", {}},
                 {"VTIPO", "Tipo", 14, "C.VTipo", {}},
                 {"DTENFE", "Emissão NF-e", 11, "C.DteNfe", QStringLiteral("dd/MM/yyyy")},
                 {"NUMRES", " Pedido", 8, "C.NumRes", {}},
                 {"CGCCLI", "CNPJ/CPF", 15, "C.CgcCli", {}},
                 {"NOMENT", "Cliente", 20, "C.NomEnt", {}},
                 {"TOTFAT", "Valor Total", 15, "C.TotFat", QStringLiteral(",0.00")},
                 {"SITFAT", "Situação", 15, "C.SitFat", {}},
                 {"SEQNFE", "Chave da NF-e", 50, "C.SeqNfe", {}},
                 {"RETNFE", "Último retorno da SEFAZ", 100, "C.RetNfe", {}}};
    // The key text alone may repeat between families, for instance 1/250 in two of them, so the
    // family's tag is part of the row's key.
    l.chave = {QStringLiteral("C.Familia"), QStringLiteral("C.Chave")};
    l.outras = {QStringLiteral("C.CodEmp"), QStringLiteral("C.FlgNfe")};
    // Outside the parentheses the alias N no longer exists; every filter, column and order must go
    // through C.
    l.origem = QStringLiteral(" From (") + uniao() + QStringLiteral(") C");
    return l;
}
} // namespace

const ListaDeclarada &lista()
{
    // Declared again when the registered families change (tests declare their own).
    static std::vector<const TipoNota *> vistas;
    static ListaDeclarada l;
    const std::vector<const TipoNota *> agora = familias();
    // The vectors are compared by pointer and order. The test for no columns covers the first
    // call, when both may be empty though nothing was declared yet. A rebuild replaces the
    // contents behind the returned reference.
    if (agora != vistas || l.colunas.isEmpty()) {
        l = declara();
        vistas = agora;
    }
    return l;
}

QStringList tipos()
{
    QStringList r{QString()};
    // The blank first entry stands for no type chosen. The types are trimmed, while VTipo comes
    // padded to 12 characters; Firebird ignores trailing blanks when comparing them.
    for (const TipoNota *t : familias())
        r << t->tipoControle.trimmed();
    return r;
}

void abre(Query &q, const FiltroLista &f, const ContextoLogin &contexto)
{
    // The "1 = 1" gives the appended conditions, which bring their own "and", something to follow.
    // Familia and Chave close the order so that notes with equal number and date keep a fixed
    // sequence.
    q.setKeyFields(lista().camposChave());
    AbreComEmpresa(q,
                   lista().selecao() + QStringLiteral(" Where 1 = 1") + CondicaoEmpresa(contexto, QStringLiteral("C.CodEmp"))
                       + f.condicao() + QStringLiteral(" Order by C.NroNfs, C.DteNfe, C.Familia, C.Chave"),
                   f.parametros(), contexto);
}

} // namespace ControleNFe
