#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>

#include "platform/widgets/FieldBinding.h"

class DataSource;
class EdDocumento;
class Query;
class TdxDBColorCurrencyEdit;
class TdxDBColorEdit;

/// The header steps of a note (the commercial note's, the packing list's note's): one section's
/// grid under its bold title and the helpers that bind a box with its caption, in focus order.
struct MontadorCabecalho
{
    QWidget *form;
    QVBoxLayout *lay;
    DataSource *ds;
    Query *cab;
    int digitosInteiros = 0; ///< of the money boxes; 0: the box's own
    QGridLayout *grade = nullptr;
    int linha = 0, coluna = 0;

    void secao(const QString &titulo);
    void proximaLinha();
    template <typename T>
    T *liga(T *ed, const QString &nome, const QString &campo, const QString &rotulo, bool editavel, int colunas = 1)
    {
        ed->setObjectName(nome);
        grade->addWidget(new QLabel(rotulo, form), linha, coluna++);
        grade->addWidget(ed, linha, coluna, 1, colunas);
        coluna += colunas;
        FieldBinding *b = bindField(ed, ds, campo);
        if (!editavel) {
            b->setReadOnly(true);
            ed->setFocusPolicy(Qt::NoFocus);
        }
        return ed;
    }
    /// Upper case, as long as the column.
    TdxDBColorEdit *texto(const QString &nome, const QString &campo, const QString &rotulo, bool editavel = true,
                          int colunas = 1);
    /// Freight, insurance, other expenses, weights: never negative.
    TdxDBColorCurrencyEdit *valor(const QString &nome, const QString &campo, const QString &rotulo, bool editavel = true,
                                  int decimais = 2);
    /// A CNPJ or CPF; the form hears its keys and its leaving.
    EdDocumento *documento(const QString &nome, const QString &campo, const QString &rotulo);

    /// The paper header's first sections, the same in every note's header step: "Nota Fiscal"
    /// (direction, CFOPs, nature, substitute's registration), "Cálculo do Imposto" (freight,
    /// insurance, other expenses) and the carrier's name, documents and address. `F` names its
    /// boxes as the commercial note's step does.
    template <class F>
    void inicioPapel(F *f, bool cfop1Editavel)
    {
        secao(QStringLiteral("Nota Fiscal "));
        f->EdFlgSai = texto(QStringLiteral("EdFlgSai"), QStringLiteral("FLGSAI"), QStringLiteral("Saida"), false);
        f->EdFlgEnt = texto(QStringLiteral("EdFlgEnt"), QStringLiteral("FLGENT"), QStringLiteral("Entrada"), false);
        f->EdCodCf1 = texto(QStringLiteral("EdCodCf1"), QStringLiteral("CODCF1"), QStringLiteral("CFOP 1 :"), cfop1Editavel);
        f->EdCodCf2 = texto(QStringLiteral("EdCodCf2"), QStringLiteral("CODCF2"), QStringLiteral("CFOP 2 :"), false);
        proximaLinha();
        f->EdDesNat = texto(QStringLiteral("EdDesNat"), QStringLiteral("DESNAT"), QStringLiteral("Nat. Operação :"), true, 3);
        f->EdInsSub = texto(QStringLiteral("EdInsSub"), QStringLiteral("INSSUB"), QStringLiteral("Inscr. do Sub. Trib.:"));

        secao(QStringLiteral("Cálculo do Imposto"));
        f->EdTotFrt = valor(QStringLiteral("EdTotFrt"), QStringLiteral("TOTFRT"), QStringLiteral("Valor do Frete :"));
        f->EdTotSeg = valor(QStringLiteral("EdTotSeg"), QStringLiteral("TOTSEG"), QStringLiteral("Valor do Seguro :"));
        f->EdTotDes = valor(QStringLiteral("EdTotDes"), QStringLiteral("TOTDES"), QStringLiteral("Outras Despesas Acessórias :"));

        secao(QStringLiteral("Transportador/Volumes Transportados"));
        f->EdNomTra = texto(QStringLiteral("EdNomTra"), QStringLiteral("NOMTRA"), QStringLiteral("Nome/Razão Social :"), true, 3);
        f->EdCgcTra = documento(QStringLiteral("EdCgcTra"), QStringLiteral("CGCTRA"), QStringLiteral("C.N.P.J :"));
        f->EdInsTra = texto(QStringLiteral("EdInsTra"), QStringLiteral("INSTRA"), QStringLiteral("Inscrição Estadual :"));
        proximaLinha();
        f->EdTenTra = texto(QStringLiteral("EdTenTra"), QStringLiteral("TENTRA"), QStringLiteral("Endereço:"));
        f->EdEndTra = texto(QStringLiteral("EdEndTra"), QStringLiteral("ENDTRA"), QStringLiteral("Endereço:"), true, 3);
        f->EdNumTra = texto(QStringLiteral("EdNumTra"), QStringLiteral("NUMTRA"), QStringLiteral("No :"));
        proximaLinha();
        f->EdBaiTra = texto(QStringLiteral("EdBaiTra"), QStringLiteral("BAITRA"), QStringLiteral("Bairro :"));
        f->EdCidTra = texto(QStringLiteral("EdCidTra"), QStringLiteral("CIDTRA"), QStringLiteral("Cidade :"));
        f->EdUfeTra = texto(QStringLiteral("EdUfeTra"), QStringLiteral("UFETRA"), QStringLiteral("UF :"));
        f->EdCepTra = texto(QStringLiteral("EdCepTra"), QStringLiteral("CEPTRA"), QStringLiteral("Cep :"));
        proximaLinha();
    }

    /// The vehicle's plate and state and the freight (shown, not typed), then on the next row the
    /// number of volumes (digits only).
    template <class F>
    void placaEVolumes(F *f)
    {
        f->EdPlcTra = texto(QStringLiteral("EdPlcTra"), QStringLiteral("PLCTRA"), QStringLiteral("Placa :"));
        f->EdUfePlc = texto(QStringLiteral("EdUfePlc"), QStringLiteral("UFEPLC"), QStringLiteral("UF :"));
        f->EdTipFrt = texto(QStringLiteral("EdTipFrt"), QStringLiteral("TIPFRT"), QStringLiteral("Frete :"), false);
        proximaLinha();
        f->EdAltVol = volumes(QStringLiteral("EdAltVol"), QStringLiteral("ALTVOL"), QStringLiteral("Quantidade Volumes :"));
    }

    /// The gross and net weights on a row of their own.
    template <class F>
    void pesos(F *f)
    {
        proximaLinha();
        f->EdInfBrt = valor(QStringLiteral("EdInfBrt"), QStringLiteral("INFBRT"), QStringLiteral("Peso Bruto :"));
        f->EdInfLiq = valor(QStringLiteral("EdInfLiq"), QStringLiteral("INFLIQ"), QStringLiteral("Peso Liquido :"));
    }

    /// The number of volumes: digits only.
    TdxDBColorEdit *volumes(const QString &nome, const QString &campo, const QString &rotulo);

    /// The boxes of the paper delivery section, each a box and its column.
    struct Entrega
    {
        TdxDBColorEdit *&nome, *&ten, *&end, *&num;
        EdDocumento *&documento;
        TdxDBColorEdit *&inscricao, *&bai, *&cid, *&ufe, *&cep;
    };
    /// "Informações para Entrega": the name (NOMENT), the address, the document and registration, the
    /// district, city, state and postcode; `nomes` the boxes' and columns' nine names in that
    /// order (address type, street, number, document, registration, district, city, state,
    /// postcode), each "EdXxx" and its column "XXX".
    void entregaPapel(const Entrega &caixas, const char *const (&nomes)[9]);
};
