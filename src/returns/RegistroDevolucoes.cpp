/*
 * Announces the returns' note kinds and forms to the program. registraDevolucoes hands each kind
 * to TiposNota and pairs each command with a function that builds its form when the command runs.
 * The paper and NF-e roads share the form classes TfmManEno and TfmManDno, told apart by the
 * VarianteNota they receive, so a command tied to the wrong variant would open the other road's
 * form.
 */
#include "returns/RegistroDevolucoes.h"

#include "frame/FormsRegistro.h"
#include "notes/TipoNota.h"
#include "returns/EntradaDevolucao.h"
#include "returns/NotasCliente.h"
#include "returns/TfmManCr1.h"
#include "returns/TfmManCre.h"
#include "returns/TfmManDCl.h"
#include "returns/TfmManDc2.h"
#include "returns/TfmManDn1.h"
#include "returns/TfmManDno.h"
#include "returns/TfmManEno.h"
#include "returns/TfrmPerfilDevolucao.h"

namespace {
/// The customer-issued notes as a note kind: their tables, key and state.
TipoNota tipoNotaCliente()
{
    TipoNota t;
    t.nome = notascliente::textos::titulo();
    t.sigla = QStringLiteral("DC");
    t.outrasSiglas = {QStringLiteral("FC")};
    t.variante = VarianteNota::Papel;
    t.tabela = QStringLiteral("FatDCl");
    t.tabelaItens = QStringLiteral("FatDc2");
    // The column names are plain text here, so a column renamed in FatDCl has to be changed here
    // too.
    t.colunasChave = {QStringLiteral("CODEMP"), QStringLiteral("DTEGER"), QStringLiteral("NUMGER")};
    t.colunaSituacao = QStringLiteral("SITGER");
    t.colunaEmissao = QStringLiteral("DTEFAT");
    t.colunaTotal = QStringLiteral("TOTGER");
    return t;
}
} // namespace

void registraDevolucoes()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    // The returns' one family, paper and NF-e: the entry note's rows.
    TiposNota::registra(EntradaDevolucao::tipo(VarianteNota::Papel));
    // The form is created with new and given the caller's parent; nothing is built at
    // registration.
    RegistraFormulario(Comando::FAT02040101, [](QWidget *p) { return new TfmManEno(VarianteNota::Papel, p); });
    RegistraFormulario(Comando::FAT02040102, [](QWidget *p) { return new TfmManDno(VarianteNota::Papel, p); });
    RegistraFormulario(Comando::FATDCRIACAO_NFE, [](QWidget *p) { return new TfmManDno(VarianteNota::NFe, p); });
    RegistraFormulario(Comando::FATDITENS_NFE, [](QWidget *p) { return new TfmManEno(VarianteNota::NFe, p); });
    RegistraFormulario(Comando::FAT020402, [](QWidget *p) { return new TfmManCre(p); });
    RegistraFormulario(Comando::FAT020403, [](QWidget *p) { return new TfmManObs(p); });
    RegistraFormulario(Comando::FAT02030603, [](QWidget *p) { return new TfrmPerfilDevolucao(p); });
    TiposNota::registra(EntradaDevolucao::tipo(VarianteNota::NFe));
    // Static: built on the first call and alive until the program ends.
    static const TipoNota notaCliente = tipoNotaCliente();
    TiposNota::registra(notaCliente);
    RegistraFormulario(Comando::FAT02040104, [](QWidget *p) { return new TfmManDCl(p); });
}
