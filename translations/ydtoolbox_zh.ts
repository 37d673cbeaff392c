<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>YdToolEditor</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>YdToolPicker</name>
    <message>
        <source>Add Tool</source>
        <translation>添加工具</translation>
    </message>
</context>
<context>
    <name>YdToolBoxPlugin</name>
    <message>
        <source>%1 - Run Page</source>
        <translation>%1 - 运行页面</translation>
    </message>
</context>
</TS>
