"""Rewrites a project archive with the tables in the field layout of the older releases.

    archivo_formato_anterior.py ktx|gvx|zmx ARCHIVE

Every table of ARCHIVE is read with dbfread and written again with the dbf module in the layout
the older releases gave it (user numbers of four digits, results of twelve characters, no field
those releases lacked), records in the same order; the archive is then written anew with the
zipfile module under the same entry names. A value that does not fit its older field stops the
script with an error: the fixture must be small enough for those layouts.
"""

import os
import sys
import tempfile
import zipfile

import dbf
import dbfread


def serie(prefijo, desde, hasta, tipo, dos_cifras=False):
    return ['%s%s %s' % (prefijo, ('%02d' % k) if dos_cifras else str(k), tipo) for k in range(desde, hasta + 1)]


def campos(*partes):
    lista = []
    for p in partes:
        lista.extend(p if isinstance(p, list) else [p])
    return lista


HFA = campos(serie('FAC', 1, 9, 'N(12,5)'), 'SISM N(1,0)', 'FACM N(8,3)', 'FACQ N(8,3)', 'FAVM N(8,3)',
             'FAVQ N(8,3)', 'FACZ N(8,3)')
CAN = ['CARX N(12,4)', 'CARY N(12,4)', 'CARG N(12,4)', 'NODO N(4,0)']
BAC = ['BARR N(4,0)', 'CARG N(4,0)', 'FACT N(12,6)']
CAR = ['CARG N(4,0)', 'TIPO N(1,0)', 'LONG N(12,5)', 'LON1 N(12,5)', 'LON2 N(12,5)', 'VQU1 N(12,5)', 'VQU2 N(12,5)',
       'ANGU N(12,8)']
APO = campos('APOY N(4,0)', 'DESC N(4,0)', 'RESX L', 'RESY L', 'RESG L', 'CEDX N(12,5)', 'CEDY N(12,5)',
             'CEDG N(12,5)', 'ELAX N(12,5)', 'ELAY N(12,5)', 'ELAG N(12,5)')
CANE = ['DESC N(4,0)', 'CARX N(12,4)', 'CARY N(12,4)', 'CARG N(12,4)', 'NODO N(4,0)', 'ESTA N(1,0)']
BACE = ['BARR N(4,0)', 'CARG N(4,0)', 'DESC N(4,0)', 'ESTA N(1,0)']
SBN = campos('HIPO N(2,0)', 'BARR N(4,0)', serie('PT', 1, 11, 'N(12,6)', True), 'MOME L', 'NORM L', 'CORT L',
             'ELAS L', 'GIRO L', 'FLEC L')
DEN = ['HIPO N(2,0)', 'NODO N(4,0)', 'DEFX N(12,6)', 'DEFY N(12,6)', 'DEFG N(12,6)']
APOR = ['HIPO N(2,0)', 'APOY N(4,0)', 'REAX N(12,6)', 'REAY N(12,6)', 'REAG N(12,6)']
DIMH = campos('BARR N(4,0)', 'DESC N(4,0)', 'LONG N(10,4)', 'TIPO C(1)', 'VICO C(1)', serie('PAR', 1, 6, 'N(10,4)'),
              'VERI N(1,0)', ['%s N(12,4)' % n for n in ('MI', 'MJ', 'MT', 'NI', 'NJ', 'NT', 'QI', 'QJ', 'QT')],
              ['%s N(2,0)' % n for n in ('N1I', 'N2I', 'N1J', 'N2J', 'N1T', 'N2T', 'D1I', 'D2I', 'D1J', 'D2J',
                                         'D1T', 'D2T', 'NQI', 'NQJ', 'NQT', 'DQI', 'DQJ', 'DQT')],
              ['%s N(7,1)' % n for n in ('CQI', 'CQJ', 'CQT')],
              ['%s N(7,2)' % n for n in ('FI', 'FT', 'FJ', 'FQI', 'FQT', 'FQJ')],
              ['%s N(7,1)' % n for n in ('T0I', 'T0T', 'T0J', 'TCI', 'TCT', 'TCJ')], 'NOMB C(20)', 'MODI L')

KTX = {
    'PRO': campos('PAR1 N(5,0)', 'PAR2 N(5,0)', 'PAR3 N(5,0)', 'PAR4 C(50)', 'PAR5 C(50)', 'PAR6 C(50)',
                  'UTIP N(1,0)', 'CARB N(1,0)', 'TAUB N(12,5)', 'DMI N(9,3)', 'DMA N(9,3)', 'HOLG N(9,3)',
                  'SECC N(1,0)', 'NORM N(1,0)', 'VEXT N(2,0)', serie('HD', 1, 10, 'N(9,3)')),
    'HFA': HFA,
    'NOD': ['NODO N(4,0)', 'DESC N(4,0)', 'CORX N(12,5)', 'CORY N(12,5)', 'RELE L'],
    'BAR': ['BARR N(4,0)', 'DESC N(4,0)', 'NODI N(4,0)', 'NODJ N(4,0)', 'RELI L', 'RELJ L', 'SECC N(3,0)',
            'MATE N(3,0)', 'DESI N(4,0)', 'DESJ N(4,0)', 'DIMR N(8,3)', 'DIML L'],
    'APO': APO,
    'CAR': CAR,
    'CAN': CAN,
    'BAC': BAC,
    'MAT': campos('MATE N(4,0)', 'VALE N(12,2)', 'VALT N(12,8)', 'TIPO C(1)', serie('PAR', 1, 4, 'N(10,4)')),
    'SEC': campos('SECC N(4,0)', 'VALF N(14,8)', 'VALJ N(14,11)', 'TIPO C(1)', serie('PAR', 1, 6, 'N(10,4)'),
                  'VALG N(2,0)', 'VALC N(2,0)', 'INV L'),
    'CANE': CANE,
    'BACE': BACE,
    'SBN': SBN,
    'DEN': DEN,
    'APOR': APOR,
    'DIMH': DIMH,
    'DIMA': ['BARR N(4,0)', 'DESC N(4,0)', 'CPERF C(30)', 'SG N(3,0)', 'SC N(3,0)', 'BS N(3,0)', 'DIMB L',
             'L N(9,4)', 'L2 N(9,4)', 'SFL N(10,2)', 'NORM N(1,0)', 'CONO N(8,4)', 'NC N(10,4)', 'NT N(10,4)',
             'MC N(10,4)', 'MT N(10,4)', 'HC N(2,0)', 'HT N(2,0)', 'LR N(8,2)', 'KLR N(8,2)', 'VEC L', 'VEF L',
             'CSMIN N(8,3)', 'DESB C(30)', 'SMC N(12,3)', 'SMT N(12,3)', 'SAC N(12,3)', 'SAT N(12,3)', 'INV L'],
}

GVX = {
    'PRO': ['PAR1 N(5,0)', 'PAR2 N(5,0)', 'PAR3 N(5,0)', 'PAR4 C(50)', 'PAR5 C(50)', 'PAR6 C(50)'],
    'HFA': HFA,
    'NOD': ['NODO N(4,0)', 'DESC N(4,0)', 'CORX N(12,5)', 'CORY N(12,5)', 'RELE L'],
    'BAR': ['BARR N(4,0)', 'DESC N(4,0)', 'NODI N(4,0)', 'NODJ N(4,0)', 'RELI L', 'RELJ L', 'SECC N(3,0)',
            'MATE N(3,0)', 'DESI N(4,0)', 'DESJ N(4,0)'],
    'APO': APO,
    'CAR': CAR,
    'CAN': CAN,
    'BAC': BAC,
    'MAT': campos('MATE N(4,0)', 'VALE N(12,2)', 'VALT N(12,8)', 'VALG N(12,2)', 'TIPO C(1)',
                  serie('PAR', 1, 4, 'N(10,4)')),
    'SEC': campos('SECC N(4,0)', 'VALF N(14,8)', 'VALJ N(14,8)', 'TIPO C(1)', serie('PAR', 1, 6, 'N(10,4)')),
    'CANE': CANE,
    'BACE': BACE,
    'SBN': SBN,
    'DEN': DEN,
    'APOR': APOR,
    'DIMH': DIMH,
}

ZMX = {
    'PRO': campos('PAR1 N(5,0)', 'PAR2 N(5,0)', 'PAR3 N(5,0)', serie('PAR', 4, 9, 'N(8,0)'), 'PARA C(20)',
                  'PARB C(20)', 'UTIP N(1,0)', 'CARB N(1,0)', 'TAUB N(12,5)', 'DMI N(9,3)', 'DMA N(9,3)',
                  'HOLG N(9,3)', 'SECC N(1,0)', 'NORM N(1,0)', 'VEXT N(2,0)'),
    'HFA': campos(serie('FAC', 1, 9, 'N(12,5)'), 'FACD N(12,5)'),
    'NOD': ['NODO N(4,0)', 'DESC N(4,0)', 'CORX N(12,5)', 'CORY N(12,5)', 'CORZ N(12,5)'],
    'BAR': campos('BARR N(4,0)', 'DESC N(4,0)', 'NODI N(4,0)', 'NODJ N(4,0)', 'SECC N(3,0)', 'MATE N(3,0)',
                  'DESI N(4,0)', 'DESJ N(4,0)', 'HIPC N(12,5)', 'HIPT N(12,5)', serie('HIP', 1, 9, 'N(12,5)'),
                  'HIPA N(12,5)', 'DIMR N(8,3)', 'DIML L'),
    'APO': ['APOY N(4,0)', 'DESC N(4,0)', 'RESX L', 'RESY L', 'RESZ L', 'CEDX N(12,5)', 'CEDY N(12,5)',
            'CEDZ N(12,5)', 'ELAX N(12,5)', 'ELAY N(12,5)', 'ELAZ N(12,5)'],
    'CAN': ['CARX N(12,4)', 'CARY N(12,4)', 'CARZ N(12,4)', 'NODO N(4,0)'],
    'MAT': ['MATE N(4,0)', 'VALE N(12,2)', 'VALG N(12,2)', 'VALT N(12,8)', 'TIPO C(1)', 'SFL N(10,4)'],
    'SEC': ['SECC N(4,0)', 'VALF N(14,8)', 'VALG N(2,0)', 'VALC N(2,0)'],
    'CANE': ['DESC N(4,0)', 'CARX N(12,4)', 'CARY N(12,4)', 'CARZ N(12,4)', 'NODO N(4,0)', 'ESTA N(1,0)'],
    'DEN': ['HIPO N(2,0)', 'NODO N(4,0)', 'DEFX N(12,6)', 'DEFY N(12,6)', 'DEFZ N(12,6)'],
    'APOR': ['HIPO N(2,0)', 'APOY N(4,0)', 'REAX N(12,6)', 'REAY N(12,6)', 'REAZ N(12,6)'],
    'DIMA': ['BARR N(4,0)', 'DESC N(4,0)', 'L N(9,4)', 'L2 N(9,4)', 'LM L', 'E N(12,2)', 'SFL N(10,2)',
             'SG N(2,0)', 'SC N(3,0)', 'UTIP N(1,0)', 'CARB N(1,0)', 'SECC N(1,0)', 'TAUB N(9,3)', 'UDMI N(9,5)',
             'UDMA N(9,5)', 'HOLG N(9,5)', 'NORM N(1,0)', 'VEXT N(2,0)', 'CONON N(8,4)', 'CONOP N(8,4)',
             'NN N(10,4)', 'NP N(10,4)', 'M N(10,4)', 'SAPL N(10,4)', 'FN N(11,3)', 'LR N(8,2)', 'KLR N(8,2)',
             'CLR N(1,0)', 'CC N(11,4)', 'CT N(11,4)', 'UDBU N(8,4)', 'UNBU N(3,0)', 'UCC N(11,4)', 'UCA N(11,4)',
             'VEC L', 'VET L', 'VEU L', 'CPERF C(40)', 'BS N(3,0)', 'DESB C(30)', 'DIMB L', 'CSMIN N(8,3)'],
}


def reescribe(origen, destino, especificacion):
    nombres = [c.split()[0] for c in especificacion]
    tabla = dbf.Table(destino, '; '.join(especificacion), dbf_type='db3', codepage='cp850')
    tabla.open(dbf.READ_WRITE)
    for registro in dbfread.DBF(origen, encoding='cp850', char_decode_errors='strict'):
        tabla.append(tuple(registro[n] for n in nombres))
    tabla.close()


def main():
    esquemas = {'ktx': KTX, 'gvx': GVX, 'zmx': ZMX}[sys.argv[1]]
    archivo = sys.argv[2]
    with tempfile.TemporaryDirectory() as carpeta:
        with zipfile.ZipFile(archivo) as z:
            entradas = z.namelist()
            z.extractall(os.path.join(carpeta, 'actual'))
        os.mkdir(os.path.join(carpeta, 'anterior'))
        for entrada in entradas:
            sufijo = entrada.rsplit('_', 1)[1].split('.')[0].upper()
            reescribe(os.path.join(carpeta, 'actual', entrada), os.path.join(carpeta, 'anterior', entrada),
                      esquemas[sufijo])
        with zipfile.ZipFile(archivo, 'w', zipfile.ZIP_DEFLATED) as z:
            for entrada in entradas:
                z.write(os.path.join(carpeta, 'anterior', entrada), entrada)


if __name__ == '__main__':
    main()
