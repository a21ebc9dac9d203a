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
/// The paper returns as a note kind: their tables, key and state.
TipoNota tipoDevolucaoPapel()
{
    TipoNota t;
    t.nome = QStringLiteral("Devoluções");
    t.sigla = QStringLiteral("FD");
    t.variante = VarianteNota::Papel;
    t.tabela = QStringLiteral("FatDev");
    t.tabelaItens = QStringLiteral("FatDv2");
    t.colunasChave = {QStringLiteral("CODEMP"), QStringLiteral("DTERES"), QStringLiteral("NUMRES"),
                      QStringLiteral("SEQLIB"), QStringLiteral("SEQFAT"), QStringLiteral("SEQDEV")};
    t.colunaId = QStringLiteral("ID_FATDEV");
    t.colunaSituacao = QStringLiteral("SITDEV");
    t.colunaEmissao = QStringLiteral("DTEDEV");
    t.colunaTotal = QStringLiteral("TOTGER");
    return t;
}
/// The customer-issued notes as a note kind: their tables, key and state.
TipoNota tipoNotaCliente()
{
    TipoNota t;
    t.nome = notascliente::textos::titulo();
    t.sigla = QStringLiteral("DC");
    t.variante = VarianteNota::Papel;
    t.tabela = QStringLiteral("FatDCl");
    t.tabelaItens = QStringLiteral("FatDc2");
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
    static const TipoNota papel = tipoDevolucaoPapel();
    TiposNota::registra(papel);
    RegistraFormulario(Comando::FAT02040101, [](QWidget *p) { return new TfmManEno(VarianteNota::Papel, p); });
    RegistraFormulario(Comando::FAT02040102, [](QWidget *p) { return new TfmManDno(VarianteNota::Papel, p); });
    RegistraFormulario(Comando::FATDCRIACAO_NFE, [](QWidget *p) { return new TfmManDno(VarianteNota::NFe, p); });
    RegistraFormulario(Comando::FATDITENS_NFE, [](QWidget *p) { return new TfmManEno(VarianteNota::NFe, p); });
    RegistraFormulario(Comando::FAT020402, [](QWidget *p) { return new TfmManCre(p); });
    RegistraFormulario(Comando::FAT020403, [](QWidget *p) { return new TfmManObs(p); });
    RegistraFormulario(Comando::FAT02030603, [](QWidget *p) { return new TfrmPerfilDevolucao(p); });
    TiposNota::registra(EntradaDevolucao::tipo(VarianteNota::NFe));
    static const TipoNota notaCliente = tipoNotaCliente();
    TiposNota::registra(notaCliente);
    RegistraFormulario(Comando::FAT02040104, [](QWidget *p) { return new TfmManDCl(p); });
}
