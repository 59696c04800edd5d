#!/usr/bin/env python3
"""Writes the seed inputs of the store's fuzz targets into <out>/<target>/.

DbImportFuzz and DbRestoreFuzz take a SQLite file: each case below is written twice, as
the SQL script (the targets run it on a fresh file) and as the file it makes (small pages,
so that the seeds stay small). OldCaseFilePathFuzz takes the previous version's case file
of 200-byte records.

Usage: python3 fuzz/make_seeds.py <out dir>
"""
import os
import sqlite3
import struct
import sys

CREATE_DATA = (
    "create table case_data(id integer primary key,name char(20),sex integer,className char(20),"
    "dateY integer,dateNum char(30),dateStyle char(5),addrInd char(30),addrName varchar(150),"
    "addrNum char(40),remarkFile char(50),tag1 varchar(100),tag2 varchar(100),event varchar(150),"
    "keStyle varchar(10),otherKe varchar(30),masterDate varchar(30),remarkText text);"
)
CREATE_EXTRA = "create table case_extra(PlatformId,verCode,primaryId,className,baseType);"


def extra(counter, classes="求财 临时保存", base="LiuRenData"):
    return f"insert into case_extra values(0,1000,{counter},'{classes}','{base}');"


def case(i, name="张三", remark_file="张三_200805121428", remark="评语", cls="求财"):
    return (
        f"insert into case_data values({i},'{name}',1,'{cls}',2008,'5 12 14 28','0 0',"
        f"'34 0 -1 -1 -1 -1 -1','未知地','120.000000 30.000000','{remark_file}','','',"
        f"'要问的事情。','0 0 0','0 0 0 0 0 0',1978,'{remark}');"
    )


DB_CASES = {
    "store": [CREATE_DATA, CREATE_EXTRA, extra(2), case(1), case(2, "李四", "李四_note")],
    "sparse_ids": [CREATE_DATA, CREATE_EXTRA, extra(40), case(3), case(39, "王五", "王五_note")],
    "no_extra": [CREATE_DATA, case(1)],
    "no_data": [CREATE_EXTRA, extra(1)],
    "wrong_base_type": [CREATE_DATA, CREATE_EXTRA, extra(1, base="Other"), case(1)],
    "empty_extra": [CREATE_DATA, CREATE_EXTRA, case(1)],
    "few_columns": ["create table case_data(id integer primary key, name);", CREATE_EXTRA, extra(2),
                    "insert into case_data values(1,'a');", "insert into case_data values(2,null);"],
    "wrong_types": [
        CREATE_DATA, CREATE_EXTRA, "insert into case_extra values('x',null,'2abc',x'00ff',null);",
        "insert into case_data values(1,x'e5bca0',3.5,'male','year',x'01',null,'a b c',null,'1e999 nan',"
        "null,null,null,null,'x y z','-1 300 999999999999',x'',null);",
        "insert into case_data(id,name,remarkText) values(2,'n','a' || char(0) || 'b');",
    ],
    "long_texts": [
        CREATE_DATA, CREATE_EXTRA, extra(1),
        "insert into case_data values(1,replace(hex(zeroblob(1500)),'00','名'),1,"
        "replace(hex(zeroblob(300)),'00','类 '),2008,'5 12 14 28','0 0','34 0',"
        "replace(hex(zeroblob(400)),'00','地'),'120 30',replace(hex(zeroblob(200)),'00','x'),'','',"
        "replace(hex(zeroblob(500)),'00','问'),'0 0 0','0',1978,replace(hex(zeroblob(3000)),'00','评'));",
    ],
    "unsafe_note_names": [
        CREATE_DATA, CREATE_EXTRA, extra(4), case(1, remark_file="../outside"),
        case(2, "b", "/tmp/abs"), case(3, "c", ".."), case(4, "d", "a\\\\b"),
    ],
    "utf16": ["pragma encoding='UTF-16le';", CREATE_DATA, CREATE_EXTRA, extra(1), case(1)],
    "case_data_is_a_view": ["create table t(x);", "create view case_data as select * from t;", CREATE_EXTRA,
                            extra(1)],
}


def write_db_seeds(out):
    for target in ("DbImportFuzz", "DbRestoreFuzz"):
        d = os.path.join(out, target)
        os.makedirs(d, exist_ok=True)
        for name, statements in DB_CASES.items():
            script = "\n".join(statements) + "\n"
            with open(os.path.join(d, name + ".sql"), "w", encoding="utf-8") as f:
                f.write(script)
            path = os.path.join(d, name + ".db")
            if os.path.exists(path):
                os.remove(path)
            con = sqlite3.connect(path)
            con.execute("pragma page_size=512")
            try:
                con.executescript(script)
            except sqlite3.Error:
                pass
            con.commit()
            con.close()


def old_record(name="张三", cls="求财", note="a", status=0, date=(2008, 5, 12, 14, 28)):
    def text(s, n):
        b = s.encode("gbk")[:n]
        return b + b"\0" * (n - len(b))

    rec = b"\0" * 4 + bytes([status]) + text(name, 11) + text(cls, 14)
    rec += struct.pack("<5h", *date) + bytes([0, 0, 1, 0]) + struct.pack("<hh", 34, 0) + b"\0" * 4
    rec += struct.pack("<ff", 120.0, 30.0) + text("求财", 52) + text("未知地", 51) + text(note, 30)
    rec += bytes([0, 0, 0]) + struct.pack("<h", 1978) + b"\0" * 2
    assert len(rec) == 200
    return rec


OLD_CASES = {
    "two_records": old_record() + old_record("李四", "婚姻", "b"),
    "cleaned_name": old_record("张 三", "求财", "a"),
    "skipped_and_tail": old_record(status=1) + old_record("王五") + b"x" * 50,
    "odd_note_names": old_record(note="../a") + old_record("b", note="/tmp/b") + old_record("c", note=".."),
    "empty_texts": old_record("", "", ""),
}


def write_old_seeds(out):
    d = os.path.join(out, "OldCaseFilePathFuzz")
    os.makedirs(d, exist_ok=True)
    for name, data in OLD_CASES.items():
        with open(os.path.join(d, name + ".dat"), "wb") as f:
            f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write_db_seeds(sys.argv[1])
    write_old_seeds(sys.argv[1])


if __name__ == "__main__":
    main()
