<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>YdIOLinePage</name>
    <message>
        <source>Line</source>
        <translation>线路</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>Triggering Event</source>
        <translation>触发事件</translation>
    </message>
    <message>
        <source>Debounce Time (us)</source>
        <translation>防抖时间 (us)</translation>
    </message>
    <message>
        <source>Polarity</source>
        <translation>极性</translation>
    </message>
    <message>
        <source>Lines: %1</source>
        <translation>线路数: %1</translation>
    </message>
    <message>
        <source>Output Polarity</source>
        <translation>输出极性</translation>
    </message>
    <message>
        <source>Sync Time: %1 (%2 - %3)</source>
        <translation>同步时间: %1 (%2 - %3)</translation>
    </message>
    <message>
        <source>Sync Time: %1</source>
        <translation>同步时间: %1</translation>
    </message>
</context>
</TS>
