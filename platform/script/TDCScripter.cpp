/*
 * Runs the program's JavaScript in a QJSEngine and connects it to the host. The constructor
 * installs a script layer that sends unknown global names, members of wrapped Qt objects and
 * indexed properties back to C++, and refuses single allocations above the memory limit. Every
 * entry from C++ (Run, Evaluate, EvaluateConfined, CallFunction and the member calls) passes
 * through Guarded, which arms the watchdog for the outermost run, turns thrown values into a
 * TScriptError with a source excerpt, and reports that error through m_onError. The entry points
 * the script calls back (ReadVariable, WriteVariable, CallHost, ReadIndexed, WriteIndexed) run
 * inside GuardHost, so a C++ exception becomes a script error. ToScript and FromScript convert
 * values in both directions, and Qt objects always go through WrapObject. KeepCode takes a
 * snapshot that a single later RestoreCode uses to put back the code that confined work changed.
 */
#include "platform/script/TDCScripter.h"

#include "platform/script/TScriptBridge.h"
#include "platform/script/TScriptObject.h"
#include "platform/script/TScriptSignature.h"
#include "platform/script/TScriptValues.h"
#include "platform/script/TScriptWatchdog.h"
#include "platform/sys/DialogRefusal.h"
#include "platform/sys/StackRoom.h"

#include <QAbstractEventDispatcher>
#include <QJSManagedValue>
#include <QJSValueIterator>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

// The file name of the engine's own script code; its frames are skipped when an error is placed.
const QString hostFileName = QStringLiteral("(host)");
// The member under which a wrapped Qt object gives its plain wrapper back.
const QString qobjectKey = QStringLiteral("\u0001qobject");

// Installs the engine's script side and returns the functions C++ calls. The global object's
// prototype becomes a proxy, so only names that neither the script nor the built-ins define reach
// the host. Bridge methods are fetched once: reading a method of a Qt object builds a new
// function object every time, which would cost more than the call itself.
const QString installScript = QStringLiteral(R"JS((function (bridge, globalObject, confine, confinedMark) {
    'use strict';
    var readVariable = bridge.readVariable, readVariables = bridge.readVariables,
        writeVariable = bridge.writeVariable, callHost = bridge.callHost, member = bridge.member,
        readIndexed = bridge.readIndexed, writeIndexed = bridge.writeIndexed, windowGate = bridge.windowGate;
    // Kept here, so that a script that reuses a built-in's name cannot break the engine.
    var reflectGet = Reflect.get, reflectSet = Reflect.set, reflectApply = Reflect.apply, ProxyClass = Proxy,
        ArrayBufferClass = ArrayBuffer;

    Object.setPrototypeOf(globalObject, new ProxyClass(Object.getPrototypeOf(globalObject), {
        get: function (target, key, receiver) {
            if (typeof key === 'symbol' || key in target)
                return reflectGet(target, key, receiver);
            return readVariable(key);
        },
        set: function (target, key, value, receiver) {
            if (typeof key === 'string' && !(key in target) && writeVariable(key, value))
                return true;
            return reflectSet(target, key, value, receiver);
        }
    }));

    // One call that asks for more memory at once than a script may take is refused before it is made: the
    // watchdog, which stops a script that grew too much, cannot stop an allocation half-way.
    var memoryLimit = bridge.memoryLimit, RangeErrorClass = RangeError, NumberClass = Number, StringClass = String,
        reflectConstruct = Reflect.construct, ownProperty = Object.getOwnPropertyDescriptor, mathFloor = Math.floor,
        mathTrunc = Math.trunc, mathMax = Math.max, mathMin = Math.min;
    function refuseAbove(bytes) {
        var limit = memoryLimit();
        if (limit > 0 && bytes > limit)
            throw new RangeErrorClass('This would take ' + Math.round(bytes / 1048576) + ' MB at once, more than the '
                + Math.round(limit / 1048576) + ' MB a script may take.');
    }
    // A function in the constructor's place, not a proxy: the engine's instanceof takes no proxy.
    function guardConstructor(name, bytesPerElement) {
        var plain = globalObject[name];
        var guarded = function () {
            if (new.target === undefined)
                return reflectApply(plain, this, arguments);
            if (typeof arguments[0] === 'number')
                refuseAbove(NumberClass(arguments[0]) * bytesPerElement);
            return reflectConstruct(plain, arguments, new.target === guarded ? plain : new.target);
        };
        var statics = Reflect.ownKeys(plain);
        for (var i = 0; i < statics.length; ++i)
            if (statics[i] !== 'length' && statics[i] !== 'name')
                Object.defineProperty(guarded, statics[i], Object.getOwnPropertyDescriptor(plain, statics[i]));
        Object.defineProperty(globalObject, name, { value: guarded, writable: true, configurable: true, enumerable: false });
    }
    guardConstructor('ArrayBuffer', 1);
    guardConstructor('SharedArrayBuffer', 1);
    ['Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array', 'Uint32Array',
        'Float32Array', 'Float64Array'].forEach(function (name) {
        if (globalObject[name])
            guardConstructor(name, globalObject[name].BYTES_PER_ELEMENT);
    });
    function guardMethod(owner, name, bytes) {
        var plain = owner[name];
        Object.defineProperty(owner, name, {
            value: function () {
                refuseAbove(bytes(this, NumberClass(this.length), arguments));
                return reflectApply(plain, this, arguments);
            }, writable: true, configurable: true, enumerable: false
        });
    }
    // Text is two bytes a character.
    guardMethod(String.prototype, 'repeat', function (text, length, args) { return length * NumberClass(args[0]) * 2; });
    guardMethod(String.prototype, 'padStart', function (text, length, args) { return NumberClass(args[0]) * 2; });
    guardMethod(String.prototype, 'padEnd', function (text, length, args) { return NumberClass(args[0]) * 2; });
    // The separators alone tell a join's size; the texts of a short array are counted too. Only values that
    // convert without running code are looked at.
    guardMethod(Array.prototype, 'join', function (array, length, args) {
        var separator = args[0], separatorLength = 0;
        if (separator === undefined)
            separatorLength = 1;
        else if (typeof separator === 'string')
            separatorLength = separator.length;
        else if (typeof separator === 'number' || typeof separator === 'boolean')
            separatorLength = StringClass(separator).length;
        var count = length > 0 ? mathFloor(length) : 0, characters = count > 0 ? (count - 1) * separatorLength : 0;
        if (count <= 4096)
            for (var i = 0; i < count; ++i) {
                var element = ownProperty(array, i);
                if (element && typeof element.value === 'string')
                    characters += element.value.length;
            }
        return characters * 2;
    });
    // Each element filled takes a value's slot of 8 bytes.
    guardMethod(Array.prototype, 'fill', function (array, length, args) {
        function at(position, otherwise) {
            if (position === undefined)
                return otherwise;
            var n = mathTrunc(NumberClass(position)) || 0;
            return n < 0 ? mathMax(length + n, 0) : mathMin(n, length);
        }
        length = length > 0 ? mathFloor(length) : 0;
        return mathMax(at(args[2], length) - at(args[1], 0), 0) * 8;
    });

    // Several host names at once, undefined for each one the host does not claim: a miss read through
    // the proxy is a ReferenceError, whose error object costs many times the read. Under a key no
    // script declaration can take.
    Object.defineProperty(globalObject, '\u0001readVariables', {
        value: function (names) { return readVariables(names); }
    });

    var qobjectKey = '\u0001qobject';
    var wrapped = new WeakMap(), wrappedProxies = new WeakSet();
    var objectHandler = {
        get: function (target, key) {
            if (typeof key === 'symbol' || key in target)
                return target[key];
            if (key === qobjectKey)
                return target;
            return member(target, key);
        },
        set: function (target, key, value) {
            target[key] = value;
            return true;
        }
    };
    // A window of the program answers only while no refusal of windows is in force: the host names
    // the refusal, and the script gets it as an error.
    var ErrorClass = Error, StringClass = String;
    function passWindowGate(target, key) {
        var refusal = windowGate(target, StringClass(key));
        if (refusal)
            throw new ErrorClass(refusal);
    }
    var windowHandler = {
        get: function (target, key) {
            passWindowGate(target, key);
            return objectHandler.get(target, key);
        },
        set: function (target, key, value) {
            passWindowGate(target, key);
            return objectHandler.set(target, key, value);
        }
    };
    // Every other way into the object (a method taken through its descriptor, say) passes the gate too.
    ['getOwnPropertyDescriptor', 'defineProperty', 'deleteProperty', 'has', 'ownKeys', 'getPrototypeOf',
        'setPrototypeOf', 'preventExtensions', 'isExtensible'].forEach(function (trap) {
        var plain = Reflect[trap];
        windowHandler[trap] = function (target, key) {
            passWindowGate(target, typeof key === 'string' ? key : trap);
            return plain.apply(null, arguments);
        };
    });
    function wrapObject(wrapper, isWindow) {
        var proxy = wrapped.get(wrapper);
        if (proxy === undefined) {
            proxy = new ProxyClass(wrapper, isWindow ? windowHandler : objectHandler);
            wrappedProxies.add(proxy);
            wrapped.set(wrapper, proxy);
        }
        return proxy;
    }

    function makeIndexer(target, id, count, indices) {
        return new ProxyClass({}, {
            get: function (unused, key) {
                if (typeof key === 'symbol')
                    return undefined;
                var next = indices.concat([key]);
                return next.length < count ? makeIndexer(target, id, count, next) : readIndexed(target, id, next);
            },
            set: function (unused, key, value) {
                var next = indices.concat([key]);
                if (next.length < count)
                    return false;
                writeIndexed(target, id, next, value);
                return true;
            }
        });
    }

    function makeHostFunction(id) {
        return function (first, second, third) { return callHost(id, first, second, third); };
    }

    // What work that must leave no code behind (a player's command) may have changed is put back after
    // it: the functions and accessors (any key) and the prototype of every object reachable from the global
    // object and from the built-ins (through properties, accessors, prototypes, functions' own properties,
    // up to a budget), everything of the built-ins and of the intrinsics only instances lead to (the
    // iterators' prototypes, say). A value put in place of another, or added, is taken out when an object
    // it newly leads to is code. Data the work changed stays. Only functions taken here are used, since
    // the work may have replaced any built-in.
    var ownKeys = Reflect.ownKeys, getOwnDescriptor = Object.getOwnPropertyDescriptor,
        defineOwn = Reflect.defineProperty, deleteOwn = Reflect.deleteProperty,
        getPrototype = Reflect.getPrototypeOf, setPrototype = Reflect.setPrototypeOf,
        createObject = Object.create, ObjectPrototype = Object.prototype, weakSetHas = WeakSet.prototype.has, SymbolClass = Symbol,
        mapForEach = Map.prototype.forEach,
        setForEach = Set.prototype.forEach, isMap = Map.prototype.has, isSet = Set.prototype.has;
    function* generatorFunction() { yield 0; }
    var builtIns = [JSON, Math, Reflect, Proxy,
        // Only instances lead to these.
        getPrototype([][Symbol.iterator]()), getPrototype(getPrototype([][Symbol.iterator]())),
        getPrototype(''[Symbol.iterator]()), getPrototype(new Map()[Symbol.iterator]()),
        getPrototype(new Set()[Symbol.iterator]()), getPrototype(generatorFunction),
        getPrototype(generatorFunction()), getPrototype(getPrototype(generatorFunction())),
        getPrototype(Uint8Array), getPrototype(Uint8Array.prototype)];
    [Object, Function, Array, String, Number, Boolean, Symbol, Date, RegExp, Error, EvalError, RangeError,
        ReferenceError, SyntaxError, TypeError, URIError, Promise, Map, Set, WeakMap, WeakSet, ArrayBuffer,
        DataView].forEach(function (constructor) {
        builtIns.push(constructor, constructor.prototype);
    });
    if (typeof RegExp.prototype[Symbol.matchAll] === 'function')
        builtIns.push(getPrototype(/a/[Symbol.matchAll]('a')));
    function has(set, value) { return reflectApply(weakSetHas, set, [value]); }
    // The keys an object holds, told before its keys are listed: listing an array's or a typed array's keys
    // makes a string for each element, many times what the elements themselves take.
    var isArray = Array.isArray, isView = ArrayBuffer.isView, DataViewClass = DataView,
        typedArrayLength = getOwnDescriptor(getPrototype(Uint8Array.prototype), 'length').get;
    function elementCount(value) {
        if (isArray(value))
            return getOwnDescriptor(value, 'length').value;
        if (isView(value) && !(value instanceof DataViewClass))
            return reflectApply(typedArrayLength, value, []);
        return 0;
    }
    // More keys than this in what a command left is not the data a command keeps: it is taken out.
    var largestLeft = 10000;
    function isObject(value) {
        return value !== null && (typeof value === 'object' || typeof value === 'function');
    }
    // Proxies of the program's windows (whose traps refuse) are never looked into.
    function isTrapped(value) {
        return has(wrappedProxies, value);
    }
    // A set of objects seen: a mark under one symbol on each object holding a new token for each set, and a list
    // for the few that take no mark. The engine's own sets search one by one, too slow for the thousands of
    // objects the rules hold, and adding and deleting a mark each time costs more than the walk. No script
    // sees a set's token: it lives only while nothing but this code runs.
    var markKey = SymbolClass();
    function Marks() {
        this.token = {};
        this.unmarkable = [];
    }
    function isMarked(marks, value) {
        var descriptor = getOwnDescriptor(value, markKey);
        if (descriptor !== undefined && descriptor.value === marks.token)
            return true;
        for (var i = 0; i < marks.unmarkable.length; ++i)
            if (marks.unmarkable[i] === value)
                return true;
        return false;
    }
    // Puts a data property in place. Defining a key anew, or another value through a definition, on an object
    // that is some object's prototype makes the engine walk its whole tree of object layouts, one native frame
    // per key of the longest layout: an object holding half a million keys overflows the stack. An existing
    // writable key of the same kind is set instead, which the engine does in place.
    function putOwn(object, key, descriptor) {
        var current = getOwnDescriptor(object, key);
        if (current !== undefined && current.writable === true && descriptor.writable === true
                && current.enumerable === !!descriptor.enumerable && current.configurable === !!descriptor.configurable
                && !('get' in descriptor) && !('set' in descriptor)) {
            object[key] = descriptor.value;
            return true;
        }
        return defineOwn(object, key, descriptor);
    }
    var markDescriptor = { value: undefined, writable: true, configurable: true };
    function mark(marks, value) {
        markDescriptor.value = marks.token;
        if (!putOwn(value, markKey, markDescriptor))
            marks.unmarkable[marks.unmarkable.length] = value;
    }
    // What is kept lies in flat lists, a few objects in all: thousands of objects and descriptors kept per
    // command made the engine's collector, which marks all that lives, the most of a command's cost. A data
    // property keeps its value and its attributes as bits, an accessor its descriptor.
    var writableBit = 1, enumerableBit = 2, configurableBit = 4, accessorBit = 8;
    function attributeBits(descriptor) {
        return (descriptor.writable ? writableBit : 0) | (descriptor.enumerable ? enumerableBit : 0)
            | (descriptor.configurable ? configurableBit : 0)
            | ('get' in descriptor || 'set' in descriptor ? accessorBit : 0);
    }
    function keptDescriptor(kept, at) {
        var bits = kept.bits[at];
        if (bits & accessorBit)
            return kept.values[at];
        return { value: kept.values[at], writable: (bits & writableBit) !== 0, enumerable: (bits & enumerableBit) !== 0,
            configurable: (bits & configurableBit) !== 0 };
    }
    function isKeptCode(kept, at) {
        return (kept.bits[at] & accessorBit) !== 0 || typeof kept.values[at] === 'function';
    }
    function keepCode(roots) {
        var kept = { objects: [], prototypes: [], wholes: [], starts: [], lengths: [], keys: [], values: [], bits: [],
                     roots: roots },
            seen = new Marks(), queue = [], queueWhole = [], budget = 200000, at = 0, count = 0,
            keptKeys = kept.keys, keptValues = kept.values, keptBits = kept.bits;
        function visit(value, whole) {
            if (!isObject(value) || isTrapped(value) || isMarked(seen, value))
                return;
            mark(seen, value);
            queueWhole[queue.length] = whole;
            queue[queue.length] = value;
        }
        for (var b = 0; b < builtIns.length; ++b)
            visit(builtIns[b], true);
        visit(globalObject, false);
        for (var v = 0; v < roots.length; ++v)
            visit(roots[v], false);
        // Breadth first: what the rules reach in few steps, their classes and tables, comes first.
        for (var q = 0; q < queue.length && budget > 0; ++q) {
            var object = queue[q];
            if (elementCount(object) > budget)
                continue;
            var keys = ownKeys(object);
            budget -= keys.length + 1;
            kept.lengths[count] = isArray(object) ? elementCount(object) : -1;
            kept.objects[count] = object;
            kept.wholes[count] = queueWhole[q];
            kept.starts[count] = at;
            for (var i = 0; i < keys.length; ++i) {
                if (keys[i] === markKey)
                    continue;
                var descriptor = getOwnDescriptor(object, keys[i]), bits = attributeBits(descriptor);
                keptKeys[at] = keys[i];
                keptBits[at] = bits;
                if (bits & accessorBit) {
                    keptValues[at++] = descriptor;
                    visit(descriptor.get, false);
                    visit(descriptor.set, false);
                    continue;
                }
                // Most values are plain numbers and strings: they lead nowhere.
                var value = keptValues[at++] = descriptor.value;
                if (value !== null && (typeof value === 'object' || typeof value === 'function'))
                    visit(value, false);
            }
            var prototype = kept.prototypes[count++] = getPrototype(object);
            visit(prototype, false);
        }
        kept.starts[count] = at;
        return kept;
    }
    function isCode(descriptor) {
        return descriptor !== undefined
            && (typeof descriptor.value === 'function' || descriptor.get !== undefined || descriptor.set !== undefined);
    }
    // Whether a value put in place leads to code that was not there before: a function or an accessor, also
    // inside a new object, a map or a set it holds, or the prototype of one. What is
    // `known` was there before; what is `clean` was looked through already and led to none, so that many
    // values sharing one large structure cost one walk of it.
    function carriesCode(descriptor, known, clean) {
        if (isCode(descriptor))
            return true;
        var queue = [], seen = new Marks(), found = false, keyCount = 0;
        function enqueue(value) {
            if (!isObject(value) || has(wrappedProxies, value) || isMarked(known, value) || isMarked(clean, value)
                || isMarked(seen, value))
                return;
            found = found || typeof value === 'function';
            mark(seen, value);
            queue[queue.length] = value;
        }
        function enqueueEntry(value, key) {
            enqueue(value);
            enqueue(key);
        }
        enqueue(descriptor && descriptor.value);
        for (var q = 0; q < queue.length && !found; ++q) {
            // More new objects than this in one value is not the data a command keeps: it counts as code.
            if (q >= 10000)
                return true;
            var value = queue[q];
            if (keyCount + elementCount(value) > largestLeft)
                return true;
            var keys = ownKeys(value);
            keyCount += keys.length;
            if (keyCount > largestLeft)
                return true;
            for (var i = 0; i < keys.length && !found; ++i) {
                if (keys[i] === markKey)
                    continue;
                var inner = getOwnDescriptor(value, keys[i]);
                found = isCode(inner);
                enqueue(inner.value);
            }
            enqueue(getPrototype(value));
            try {
                reflectApply(isMap, value, [0]);
                reflectApply(mapForEach, value, [enqueueEntry]);
            } catch (notMap) {
                try {
                    reflectApply(isSet, value, [0]);
                    reflectApply(setForEach, value, [enqueue]);
                } catch (notSet) {
                }
            }
        }
        if (!found)
            for (var c = 0; c < queue.length; ++c)
                mark(clean, queue[c]);
        return found;
    }
    // Gives for each root whether the value now in its place carries code (the caller puts the root back).
    // Puts back one key of the kept object `r` (`at` is the key's place in the kept lists plus one, 0 for a
    // key added since).
    function restoreKey(kept, r, key, at, known, clean, whole) {
        var object = kept.objects[r], current = getOwnDescriptor(object, key);
        if (!at) {
            // A global the work declared cannot be deleted; emptied, it holds no code.
            if ((whole || carriesCode(current, known, clean)) && !deleteOwn(object, key))
                defineOwn(object, key, { value: undefined });
            return;
        }
        var index = at - 1, before = kept.values[index];
        if (kept.bits[index] & accessorBit
                ? current.value === undefined && before.get === current.get && before.set === current.set
                : before === current.value && current.get === undefined && current.set === undefined)
            return;
        if (whole || isKeptCode(kept, index) || carriesCode(current, known, clean))
            putOwn(object, key, keptDescriptor(kept, index));
    }
    // Whether the object holds just the kept keys, in their order: what nearly every object does after a
    // command, looked at without an index of its keys.
    function holdsKeptKeys(keys, start, end, now) {
        var next = start;
        for (var k = 0; k < now.length; ++k)
            if (now[k] !== markKey && (next >= end || now[k] !== keys[next++]))
                return false;
        return next === end;
    }
    // An object given more keys than this by work undone is put back by a copy of what it held, in every place
    // the walk found it: the engine deletes a key in time that grows with the keys an object holds.
    var manyAdded = 1000;
    function isPlainData(object) {
        var prototype = getPrototype(object);
        return typeof object === 'object' && !isArray(object) && (prototype === null || prototype === ObjectPrototype);
    }
    // Puts every value found in the kept objects' keys that is one of `olds` to the copy at the same place.
    function replaceEverywhere(kept, olds, copies) {
        for (var r = 0; r < kept.objects.length; ++r) {
            var object = kept.objects[r], keys = ownKeys(object);
            for (var k = 0; k < keys.length; ++k) {
                var descriptor = getOwnDescriptor(object, keys[k]);
                if (descriptor === undefined || !isObject(descriptor.value))
                    continue;
                for (var o = 0; o < olds.length; ++o)
                    if (descriptor.value === olds[o]) {
                        descriptor.value = copies[o];
                        putOwn(object, keys[k], descriptor);
                    }
            }
        }
    }
    function copyOfKept(kept, r) {
        var copy = createObject(kept.prototypes[r]);
        for (var p = kept.starts[r]; p < kept.starts[r + 1]; ++p)
            defineOwn(copy, kept.keys[p], keptDescriptor(kept, p));
        return copy;
    }
    // Puts back what the work changed. With `undo`, or when the work gave the objects that were there before it
    // more than `addedAllowed` keys (net, all together; less than 0 for no bound), its data goes too: every
    // object is put back whole. Gives for each root whether the value now in its place carries code (the caller
    // puts that root back), the keys the work added and whether it was undone.
    function restoreCode(kept, rootsNow, undo, addedAllowed) {
        var known = new Marks(), clean = new Marks(), replaced = [];
        kept.olds = [];
        kept.copies = [];
        for (var m = 0; m < kept.objects.length; ++m)
            mark(known, kept.objects[m]);
        var added = putBack(kept, known, clean, undo);
        if (!undo && addedAllowed >= 0 && added > addedAllowed) {
            undo = true;
            putBack(kept, known, clean, true);
        }
        // A root the undo replaced by a copy goes back as that copy: the one held before is the one changed.
        var back = [];
        for (var t = 0; t < kept.roots.length; ++t) {
            back[t] = kept.roots[t];
            for (var o = 0; o < kept.olds.length; ++o)
                if (kept.olds[o] === back[t])
                    back[t] = kept.copies[o];
            replaced[t] = rootsNow[t] !== back[t] && (undo || carriesCode({ value: rootsNow[t] }, known, clean));
        }
        return { replaced: replaced, back: back, added: added, undone: undo };
    }
    // The keys listed but the mark. Symbols come last, and few objects have any.
    function keyCount(keys) {
        for (var k = keys.length - 1; k >= 0 && typeof keys[k] === 'symbol'; --k)
            if (keys[k] === markKey)
                return keys.length - 1;
        return keys.length;
    }
    // Gives the keys the work added to the kept objects, net.
    function putBack(kept, known, clean, undo) {
        var objects = kept.objects, keys = kept.keys, added = 0, olds = kept.olds, copies = kept.copies;
        for (var r = 0; r < objects.length; ++r) {
            var object = objects[r], start = kept.starts[r], end = kept.starts[r + 1], whole = kept.wholes[r] || undo;
            var now = ownKeys(object), addedHere = keyCount(now) - (end - start);
            // An array's length is what the engine and every later walk pay for, its elements set or not.
            var lengthAdded = kept.lengths[r] >= 0 && isArray(object) ? elementCount(object) - kept.lengths[r] : 0;
            if (lengthAdded > 0 && lengthAdded > addedHere)
                addedHere = lengthAdded;
            added += addedHere;
            if (undo && addedHere > manyAdded && object !== globalObject && !kept.wholes[r] && isPlainData(object)) {
                olds[olds.length] = object;
                copies[copies.length] = copyOfKept(kept, r);
                continue;
            }
            if (getPrototype(object) !== kept.prototypes[r])
                setPrototype(object, kept.prototypes[r]);
            if (holdsKeptKeys(keys, start, end, now)) {
                for (var p = start; p < end; ++p)
                    restoreKey(kept, r, keys[p], p + 1, known, clean, whole);
                continue;
            }
            var index = createObject(null);
            for (var i = start; i < end; ++i)
                if (typeof keys[i] === 'string')
                    index[keys[i]] = i + 1;
            for (var k = 0; k < now.length; ++k) {
                var key = now[k], at = 0;
                if (key === markKey)
                    continue;
                if (typeof key === 'string')
                    at = index[key] || 0;
                else
                    for (var s = start; s < end && !at; ++s)
                        if (keys[s] === key)
                            at = s + 1;
                restoreKey(kept, r, key, at, known, clean, whole);
            }
            for (var d = start; d < end; ++d)
                if (getOwnDescriptor(object, keys[d]) === undefined && (whole || isKeptCode(kept, d)))
                    defineOwn(object, keys[d], keptDescriptor(kept, d));
        }
        if (olds.length)
            replaceEverywhere(kept, olds, copies);
        return added;
    }

    // Confined work's code (a player's command) is known by its file's frames on the stack. While it runs,
    // eval, the Function constructors and bind make only code with such a frame (through confine), so no
    // function it leaves, called later, passes for the program's own. The rules' own eval then runs as
    // global code of that file too, which sees the same names. What it defines stays configurable and
    // nothing is locked, so that the restore can put it back; it makes no proxy.
    var stringIndexOf = String.prototype.indexOf, evaluateConfined = bridge.evaluateConfined,
        FunctionPrototype = Function.prototype, plainBind = FunctionPrototype.bind,
        GeneratorFunctionPrototype = getPrototype(generatorFunction).constructor.prototype,
        TypeErrorClass = TypeError, plainDefineProperty = Object.defineProperty,
        plainDefineProperties = Object.defineProperties;
    function confinedOnStack() {
        return reflectApply(stringIndexOf, StringClass(new ErrorClass().stack), [confinedMark]) >= 0;
    }
    function sourceOf(kind, args) {
        var parameters = '', count = args.length;
        for (var i = 0; i + 1 < count; ++i)
            parameters += (i ? ',' : '') + StringClass(args[i]);
        return '(' + kind + ' anonymous(' + parameters + '\n) {\n' + (count ? StringClass(args[count - 1]) : '')
            + '\n})';
    }
    function ConfinedFunction() { return evaluateConfined(sourceOf('function', arguments)); }
    function ConfinedGeneratorFunction() { return evaluateConfined(sourceOf('function*', arguments)); }
    ConfinedFunction.prototype = FunctionPrototype;
    ConfinedGeneratorFunction.prototype = GeneratorFunctionPrototype;
    function configurable(descriptor) {
        var copy = createObject(null), keys = ownKeys(Object(descriptor));
        for (var i = 0; i < keys.length; ++i)
            copy[keys[i]] = descriptor[keys[i]];
        copy.configurable = true;
        return copy;
    }
    function allConfigurable(descriptors) {
        var copy = createObject(null), keys = ownKeys(Object(descriptors));
        for (var i = 0; i < keys.length; ++i)
            copy[keys[i]] = configurable(descriptors[keys[i]]);
        return copy;
    }
    function refuseLocking() { throw new TypeErrorClass("a player's command may not lock an object"); }
    // A proxy's traps are code that runs wherever the proxy is read, later as the rules' own code once it is
    // put into their data: work that must leave no code behind makes none.
    function refuseProxy() { throw new TypeErrorClass("a player's command may not make a Proxy"); }
    function ConfinedProxy() { refuseProxy(); }
    ConfinedProxy.revocable = refuseProxy;
    var confinedSwaps = [
        [globalObject, 'eval', function (text) { return typeof text === 'string' ? evaluateConfined(text) : text; }],
        [globalObject, 'Function', ConfinedFunction], [FunctionPrototype, 'constructor', ConfinedFunction],
        [GeneratorFunctionPrototype, 'constructor', ConfinedGeneratorFunction],
        [FunctionPrototype, 'bind', function () { return confine(reflectApply(plainBind, this, arguments)); }],
        [globalObject, 'Proxy', ConfinedProxy],
        [Object, 'defineProperty', function (object, key, descriptor) {
            return plainDefineProperty(object, key, configurable(descriptor));
        }],
        [Reflect, 'defineProperty', function (object, key, descriptor) {
            return defineOwn(object, key, configurable(descriptor));
        }],
        [Object, 'defineProperties', function (object, descriptors) {
            return plainDefineProperties(object, allConfigurable(descriptors));
        }],
        [Object, 'create', function (prototype, descriptors) {
            return descriptors === undefined ? createObject(prototype)
                                             : createObject(prototype, allConfigurable(descriptors));
        }],
        [Object, 'freeze', refuseLocking], [Object, 'seal', refuseLocking],
        [Object, 'preventExtensions', refuseLocking], [Reflect, 'preventExtensions', refuseLocking]];
    var plainDescriptors = [];
    for (var c = 0; c < confinedSwaps.length; ++c) {
        var plain = plainDescriptors[c] = getOwnDescriptor(confinedSwaps[c][0], confinedSwaps[c][1]);
        // Made writable once, here, so that every swap after is a plain write (see putOwn).
        if (plain.writable === false && plain.configurable) {
            plain.writable = true;
            defineOwn(confinedSwaps[c][0], confinedSwaps[c][1], plain);
        }
    }
    function setConfined(on) {
        for (var i = 0; i < confinedSwaps.length; ++i)
            putOwn(confinedSwaps[i][0], confinedSwaps[i][1], on
                ? { value: confinedSwaps[i][2], writable: true, configurable: true, enumerable: false }
                : plainDescriptors[i]);
    }

    return {
        keepCode: keepCode,
        confinedOnStack: confinedOnStack,
        setConfined: setConfined,
        restoreCode: restoreCode,
        wrapObject: wrapObject,
        makeIndexer: makeIndexer,
        makeHostFunction: makeHostFunction,
        isArrayBuffer: function (value) { return value instanceof ArrayBufferClass; }
    };
}))JS");

// Evaluated under the confined file name: a function made by it runs in a frame of that file wherever it is
// called from.
const QString confineScript = QStringLiteral(R"JS((function (reflectApply, reflectConstruct) {
    return function confine(target) {
        var confined = function () {
            return new.target === undefined ? reflectApply(target, this, arguments)
                                            : reflectConstruct(target, arguments, new.target === confined ? target : new.target);
        };
        return confined;
    };
}))JS");

// Strips a leading "file:" so that names read from traces compare equal to the names given to
// evaluate. For example, "file:rules.js" becomes "rules.js"; any other name is returned unchanged.
QString PlainFileName(QString name)
{
    if (name.startsWith(QLatin1String("file:")))
        name.remove(0, 5);
    return name;
}

// Where an error arose. A line of 0 means no place was found, and ErrorFrom then tries the Error
// object's stack; FillContext also skips it.
struct SourcePlace
{
    QString fileName;
    int line = 0;
    int column = 0;
};

// The engine's stack trace of an evaluation: "function:line:column:file", innermost first.
SourcePlace PlaceFromTrace(const QStringList &trace)
{
    // Frames come innermost first, so the first frame outside host code is the place closest to
    // the script's own fault.
    for (const QString &frame : trace) {
        const QStringList parts = frame.split(u':');
        // A frame with fewer than four parts carries no place and is passed over.
        if (parts.size() < 4)
            continue;
        // A negative column read from the trace is clamped to 0.
        SourcePlace place { PlainFileName(parts.mid(3).join(u':')), parts.at(1).toInt(),
            std::max(0, parts.at(2).toInt()) };
        if (place.fileName != hostFileName)
            return place;
    }
    return {};
}

// The "stack" of an Error object: "function@file:line" lines, innermost first.
SourcePlace PlaceFromStack(const QString &stack)
{
    // In "run@file:rules.js:40", the '@' is at 3 and the last colon comes before "40". The name
    // between them becomes "rules.js", the line is 40, and the column stays 0 because this form
    // carries none.
    for (const QString &frame : stack.split(u'\n')) {
        const auto at = frame.indexOf(u'@');
        const auto colon = frame.lastIndexOf(u':');
        // A line with no '@', or whose last colon comes before the '@', names no place.
        if (at < 0 || colon < at)
            continue;
        SourcePlace place { PlainFileName(frame.mid(at + 1, colon - at - 1)), frame.mid(colon + 1).toInt(),
            0 };
        if (place.fileName != hostFileName)
            return place;
    }
    return {};
}

void FillContext(TScriptError &error, const QString &source)
{
    // Script line terminators: a CR LF pair counts once, as the engine counts it.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
    const QStringList lines = source.split(lineBreak);
    if (error.line < 1 || error.line > lines.size())
        return;
    error.sourceLine = lines.at(error.line - 1);
    error.contextFirstLine = std::max(1, error.line - 9);
    const int last = std::min(int(lines.size()), error.line + 10);
    // mid takes a start index and a count, so the 1-based first line is shifted down by one and
    // the count includes both ends.
    error.context = lines.mid(error.contextFirstLine - 1, last - error.contextFirstLine + 1);
}

// Host code may throw; a C++ exception must never unwind through the script engine's frames.
template<typename Result, typename Work> Result GuardHost(QJSEngine &engine, Work work)
{
    // Runs one host entry point for the script side; the error thrown below becomes the script's
    // exception when control returns to the engine.
    try {
        return work();
    } catch (const std::exception &e) {
        engine.throwError(QString::fromUtf8(e.what()));
    } catch (...) {
        engine.throwError(QStringLiteral("Unknown error in the host"));
    }
    // Reached only after a caught exception. The default value goes back to the engine, which has
    // the thrown error pending, so the script sees the exception and not this value.
    return Result();
}

// Turns the keys that makeIndexer collected into host indices. The keys ["3", "name"] become the
// integer 3 and the text "name".
QVariantList IndicesFrom(const QJSValue &indices)
{
    // Bracket keys arrive as texts; whole numbers go on as integers.
    QVariantList result;
    // The array's length property gives how many keys the indexer gathered, which is the
    // indexCount of the property.
    const int count = indices.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i) {
        const QString key = indices.property(quint32(i)).toString();
        bool isNumber = false;
        const int number = key.toInt(&isNumber);
        result.append(isNumber ? QVariant(number) : QVariant(key));
    }
    return result;
}

} // namespace

// The bridge gets this scripter by reference, and the watchdog gets the engine it will interrupt.
TDCScripter::TDCScripter(QObject *parent)
    : QObject(parent)
    , m_bridge(std::make_unique<TScriptBridge>(*this))
    , m_watchdog(std::make_unique<TScriptWatchdog>(m_engine))
{
    // m_bridge owns the bridge. Without C++ ownership, the engine's collector could delete the
    // object once newQObject below has wrapped it.
    QJSEngine::setObjectOwnership(m_bridge.get(), QJSEngine::CppOwnership);
    // The engine's scripts keep their own depth limit, taken from the stack as it was when it was made; the
    // room above is for its recursive walks of an object's keys (see StackRoom).
    StackRoom::EnsureAtLeast(64ull * 1024 * 1024);
    // Evaluating only yields the install function; nothing is installed until the call below. It
    // is evaluated under hostFileName so that its frames are skipped when an error is placed.
    const QJSValue install = m_engine.evaluate(installScript, hostFileName);
    // The confine factory is evaluated under ConfinedFileName and given Reflect.apply and
    // Reflect.construct as they are now. Each function confine returns keeps those two even if a
    // script later replaces the globals, and it always adds a frame of the confined file.
    const QJSValue confine = m_engine.evaluate(confineScript, ConfinedFileName)
                                 .call({ m_engine.evaluate(QStringLiteral("Reflect.apply"), hostFileName),
                                     m_engine.evaluate(QStringLiteral("Reflect.construct"), hostFileName) });
    // As the engine writes the frame in an Error's stack.
    const QString confinedMark = QStringLiteral("@file:%1:").arg(ConfinedFileName);
    // The one call that installs everything: it sets the proxy under the global object, guards the
    // buffer and typed-array constructors and the repeat, padStart, padEnd, join and fill methods,
    // prepares the confined swaps, and returns the table of functions read below.
    const QJSValue parts
        = install.call({ m_engine.newQObject(m_bridge.get()), m_engine.globalObject(), confine, confinedMark });
    Q_ASSERT(parts.isObject() && !parts.isError());
    // From here on, C++ reaches the script layer only through these stored functions. Each of them
    // closes over built-ins captured during install, so a script that replaces a built-in does not
    // change their behaviour.
    m_wrapObject = parts.property(QStringLiteral("wrapObject"));
    m_keepCode = parts.property(QStringLiteral("keepCode"));
    m_restoreCode = parts.property(QStringLiteral("restoreCode"));
    m_confinedOnStack = parts.property(QStringLiteral("confinedOnStack"));
    m_setConfined = parts.property(QStringLiteral("setConfined"));
    m_makeIndexer = parts.property(QStringLiteral("makeIndexer"));
    m_makeHostFunction = parts.property(QStringLiteral("makeHostFunction"));
    m_isArrayBuffer = parts.property(QStringLiteral("isArrayBuffer"));
    // Some built-ins are enumerable; whatever exists before the first script is the engine's.
    for (QJSValueIterator it(m_engine.globalObject()); it.hasNext();) {
        it.next();
        m_hostGlobals.insert(it.name());
    }
    // A script that waits in an event loop (a question to the user, a modal window) is not running
    // away: the wait is not timed, and the limit starts again when the loop wakes.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread())) {
        // m_depth > 0 means a script is running. When m_timesWaits is set, the wait counts toward
        // the limit and the watchdog keeps running.
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (m_depth > 0 && !m_timesWaits)
                m_watchdog->Pause();
        });
        // Resume is called on every wake while a script runs, including after a wait that
        // m_timesWaits left timed.
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
            if (m_depth > 0)
                m_watchdog->Resume(m_timeLimit);
        });
    }
}

TDCScripter::~TDCScripter() = default;

// Gives a running script a fresh m_timeLimit by pausing and resuming the watchdog. It does nothing
// when no script runs or when a stop is already pending, so a stopped script gets no more time.
void TDCScripter::StartTimeLimitAgain()
{
    if (m_depth == 0 || m_engine.isInterrupted())
        return;
    m_watchdog->Pause();
    m_watchdog->Resume(m_timeLimit);
}

// The memory limit lives in the watchdog; Guarded quotes it, in megabytes, when a run was stopped
// for memory.
qint64 TDCScripter::MemoryLimit() const
{
    return m_watchdog->MemoryLimit();
}

void TDCScripter::SetMemoryLimit(qint64 bytes)
{
    m_watchdog->SetMemoryLimit(bytes);
}

// Only stores the text; nothing runs until Run.
void TDCScripter::SetScript(const QString &text)
{
    m_script = text;
}

// Clears the globals the previous text declared, then resets the count of keys that confined work
// added, which RestoreCode subtracts from its bound. It returns false when the run threw or was
// stopped.
bool TDCScripter::Run()
{
    ClearScriptGlobals();
    m_keysAddedByConfinedWork = 0;
    Guarded([&](TScriptError &error) { return EvaluateText(m_script, ScriptFileName, error); });
    return !m_failed;
}

// Guarded treats the interrupt as a failure on every level it unwinds through, and clears it when
// the outermost run ends.
void TDCScripter::Stop()
{
    m_engine.setInterrupted(true);
}

// Looking the name up only as the global object's own property keeps a missing function from
// reaching readVariable through the proxy under the global object. A missing name leaves an
// undefined function, which CallCatching reports as "TypeError: name is not a function".
QVariant TDCScripter::CallFunction(const QString &name, const QVariantList &args)
{
    return Guarded([&](TScriptError &error) -> QVariant {
        // Only the global object's own members: asking further would ask the host.
        const QJSManagedValue global(m_engine.globalObject(), &m_engine);
        const QJSValue function = global.hasOwnProperty(name) ? global.property(name) : QJSValue();
        return CallCatching(function, name, QJSValue(), args, error);
    });
}

QVariant TDCScripter::Evaluate(const QString &text)
{
    // Kept so that Caught can show context from this text when a later error is placed in
    // EvaluateFileName or ConfinedFileName.
    m_lastEvaluated = text;
    return Guarded([&](TScriptError &error) { return EvaluateText(text, EvaluateFileName, error); });
}

// Runs work that must leave no code behind. While the outermost call lasts, eval, Function, the
// generator constructor, bind, Proxy, the define functions and the locking functions are swapped
// for their confined forms.
QVariant TDCScripter::EvaluateConfined(const QString &text)
{
    m_lastEvaluated = text;
    // Once set, ConfinedCodeOnStack starts looking at the stack; until then it answers false
    // without the cost of an Error.
    m_confinedRan = true;
    // A nested confined evaluation finds the swaps already in place. Only the outermost call turns
    // them on and off, so an inner call cannot turn them off under an outer one.
    const bool outermost = !m_confined;
    if (outermost)
        m_setConfined.call({ true });
    m_confined = true;
    // Guarded returns a value even when the text threw or was stopped, so the swap back below
    // always runs.
    QVariant value = Guarded([&](TScriptError &error) { return EvaluateText(text, ConfinedFileName, error); });
    if (outermost) {
        m_confined = false;
        m_setConfined.call({ false });
    }
    return value;
}

// confinedOnStack makes a new Error and searches its stack text for confinedMark, the frame form
// of the confined file.
bool TDCScripter::ConfinedCodeOnStack()
{
    return m_confinedRan && m_confinedOnStack.call().toBool();
}

// Evaluates text as confined code without Guarded, for use while a script is already running. A
// non-empty trace means the text threw, and rethrowing the result makes the calling script see an
// exception instead of a returned value.
QJSValue TDCScripter::EvaluateConfinedCode(const QString &text)
{
    QStringList trace;
    const QJSValue result = m_engine.evaluate(text, ConfinedFileName, 1, &trace);
    if (!trace.isEmpty())
        m_engine.throwError(result);
    return result;
}

// keepCode walks breadth first from the built-ins (marked whole), the global object and the given
// roots, through properties, accessors and prototypes, until a budget of 200000 keys is spent. It
// skips window proxies and arrays larger than the budget left. Keys, values, attribute bits,
// prototypes and array lengths go into flat lists, and the snapshot waits in m_keptCode for
// RestoreCode.
void TDCScripter::KeepCode(const QVariantList &roots)
{
    m_keptCode = m_keepCode.call({ ToScript(roots) });
}

// Needs a KeepCode before it. Without a snapshot, it returns a Restored with empty lists.
TDCScripter::Restored TDCScripter::RestoreCode(const QVariantList &rootsNow, bool undo, qint64 addedKeysBound)
{
    Restored restored;
    if (!m_keptCode.isObject())
        return restored;
    // The bound is shared by all confined work since Run. With a bound of 5000 and 1200 keys added
    // earlier, 3800 are allowed now. A negative bound becomes -1, which the script side reads as
    // no bound.
    const double allowed = addedKeysBound < 0 ? -1.0 : double(std::max<qint64>(0, addedKeysBound - m_keysAddedByConfinedWork));
    // restoreCode puts back every changed prototype, function and accessor, and removes added or
    // replaced values that lead to new code. If undo is set or more keys were added than allowed,
    // every object is put back whole. A plain data object given more than 1000 keys is then
    // replaced by a copy of what it held, everywhere the walk found it.
    const QJSValue result = m_restoreCode.call({ m_keptCode, ToScript(rootsNow), undo, allowed });
    // A snapshot serves one restore. A second RestoreCode without a new KeepCode returns the empty
    // result.
    m_keptCode = QJSValue();
    const QJSValue carries = result.property(QStringLiteral("replaced"));
    const QJSValue back = result.property(QStringLiteral("back"));
    // For each root, whether the value now in its place carries code (or any change, when undone),
    // and the value to put back there. The caller does the putting back.
    for (qsizetype i = 0; i < rootsNow.size(); ++i) {
        restored.rootsReplaced.append(carries.property(quint32(i)).toBool());
        restored.rootsBack.append(FromScript(back.property(quint32(i))));
    }
    restored.keysAdded = qint64(result.property(QStringLiteral("added")).toNumber());
    restored.undone = result.property(QStringLiteral("undone")).toBool();
    // Undone work is garbage now and is collected at once.
    if (restored.undone)
        // What it left is garbage now; an object with very many keys makes every later change of a prototype
        // walk them until it is collected.
        m_engine.collectGarbage();
    else
        m_keysAddedByConfinedWork = std::max<qint64>(0, m_keysAddedByConfinedWork + restored.keysAdded);
    return restored;
}

// True when the watchdog stopped the last run, whether for time or for memory.
bool TDCScripter::StoppedByWatchdog() const
{
    return m_watchdog->Fired();
}

// A null object adds nothing. The name goes into m_objectNames so that only RemoveObject can take
// it out, and into m_hostGlobals so that ClearScriptGlobals leaves it.
void TDCScripter::AddObject(const QString &name, QObject *object)
{
    if (!object)
        return;
    m_engine.globalObject().setProperty(name, WrapObject(object));
    m_objectNames.insert(name);
    m_hostGlobals.insert(name);
}

void TDCScripter::RemoveObject(const QString &name)
{
    // A name that AddObject did not add is ignored, so this cannot delete a registered function or
    // a built-in.
    if (!m_objectNames.remove(name))
        return;
    m_hostGlobals.remove(name);
    m_engine.globalObject().deleteProperty(name);
}

// The signature text is resolved by TScriptSignature::Find. An unknown signature returns false and
// registers nothing.
bool TDCScripter::RegisterFunc(const QString &name, const QString &signature, HostFunction function)
{
    const auto types = TScriptSignature::Find(signature);
    if (!types)
        return false;
    // The entry's index is the id that the script function passes to callHost, so an entry must
    // keep its place in m_hostFunctions.
    m_hostFunctions.push_back({ name, types->Result(), types->Parameters(), std::move(function) });
    m_engine.globalObject().setProperty(name, m_makeHostFunction.call({ int(m_hostFunctions.size() - 1) }));
    m_hostGlobals.insert(name);
    return true;
}

void TDCScripter::RegisterConst(const QString &name, const QVariant &value)
{
    // Converted once, now: a later change to the host's value is not seen by scripts.
    m_engine.globalObject().setProperty(name, ToScript(value));
    m_hostGlobals.insert(name);
}

// Registers a script function that fills a list the script passes in. It returns false when the
// "Func_v_s" signature is unknown or names is empty.
bool TDCScripter::RegisterStringListFunc(const QString &name, std::function<QStringList()> names)
{
    const auto types = TScriptSignature::Find(QStringLiteral("Func_v_s"));
    if (!types || !names)
        return false;
    // The host entry ignores its arguments and returns the current names each time it is called.
    m_hostFunctions.push_back({ name, types->Result(), types->Parameters(),
        [names](const QVariantList &) { return QVariant(names()); } });
    const QJSValue source = m_makeHostFunction.call({ int(m_hostFunctions.size() - 1) });
    // The filler calls the host function with an empty text and appends each name. It uses push on
    // a script array or Add on an object that has one; a null or undefined list leaves nothing
    // done.
    const QJSValue filler = m_engine.evaluate(QStringLiteral(
        "(function (source) { return function (list) {"
        " var names = source(''); if (list === null || list === undefined) return;"
        " for (var i = 0; i < names.length; ++i) {"
        "  if (typeof list.push === 'function') list.push(names[i]);"
        "  else if (typeof list.Add === 'function') list.Add(names[i]); } }; })"),
        hostFileName);
    m_engine.globalObject().setProperty(name, filler.call({ source }));
    m_hostGlobals.insert(name);
    return true;
}

void TDCScripter::RegisterIndexedProperty(
    const QMetaObject &objectClass, const QString &name, int indexCount, IndexedRead read, IndexedWrite write)
{
    // An indexCount below 1 becomes 1, so every indexed property takes at least one bracket.
    // Member tries these entries in the order they were registered.
    m_indexedProperties.push_back(
        { &objectClass, name, std::max(1, indexCount), std::move(read), std::move(write) });
}

QJSValue TDCScripter::ToScript(const QVariant &value)
{
    // Converts by type. Types not listed fall to the checks after the switch and then to the
    // engine's own conversion.
    switch (value.typeId()) {
    // An invalid QVariant becomes undefined, and FromScript turns undefined back into an invalid
    // QVariant.
    case QMetaType::UnknownType:
        return QJSValue(QJSValue::UndefinedValue);
    case QMetaType::Nullptr:
        return QJSValue(QJSValue::NullValue);
    case QMetaType::Bool:
        return QJSValue(value.toBool());
    case QMetaType::Int:
        return QJSValue(value.toInt());
    case QMetaType::UInt:
        return QJSValue(value.toUInt());
    case QMetaType::Double:
    case QMetaType::Float:
    // 64-bit integers become script numbers, that is doubles.
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QJSValue(value.toDouble());
    case QMetaType::QString:
        return QJSValue(value.toString());
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        // A date reaches scripts as a number produced by TScriptValues::WithDatesAsDays, not as a
        // Date object.
        return QJSValue(TScriptValues::WithDatesAsDays(value).toDouble());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // Lists become arrays, converted element by element; an element that is itself a list or
        // map is converted the same way.
        const QVariantList list = value.toList();
        QJSValue array = m_engine.newArray(uint(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i)
            array.setProperty(quint32(i), ToScript(list.at(i)));
        return array;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QJSValue object = m_engine.newObject();
        // A hash goes through toMap, and each key becomes a property name of a new object.
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.setProperty(it.key(), ToScript(it.value()));
        return object;
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<TScriptObject>()) {
        const auto handle = value.value<TScriptObject>();
        // A handle made by another scripter belongs to another engine and becomes undefined here.
        return handle.Engine() == this ? handle.Value() : QJSValue();
    }
    // Qt objects go through WrapObject, so they get the same proxies and the same window gate as
    // AddObject's.
    if (value.metaType().flags() & QMetaType::PointerToQObject)
        return WrapObject(value.value<QObject *>());
    return m_engine.toScriptValue(value);
}

QVariant TDCScripter::FromScript(const QJSValue &value)
{
    // The order matters: simple kinds first, then Qt objects, dates and variants, which QJSValue
    // recognizes directly.
    if (value.isUndefined())
        return {};
    if (value.isNull())
        return TScriptValues::Null();
    if (value.isBool())
        return value.toBool();
    if (value.isNumber())
        return TScriptValues::FromScriptNumber(value.toNumber());
    if (value.isString())
        return value.toString();
    if (value.isQObject())
        return QVariant::fromValue(value.toQObject());
    if (value.isDate())
        return value.toDateTime();
    if (value.isVariant())
        return value.toVariant();
    // A wrapped Qt object is a proxy, not a QObject, to QJSValue. Reading qobjectKey hits
    // objectHandler's get, which gives back the plain wrapper.
    if (!value.isArray() && !value.isCallable()) {
        const QJSValue wrapper = value.property(qobjectKey);
        if (wrapper.isQObject())
            return QVariant::fromValue(wrapper.toQObject());
        // ArrayBuffer is tested with the script side's instanceof, against the constructor
        // captured at install, because the global name may have been guarded or replaced.
        if (m_isArrayBuffer.call({ value }).toBool())
            return value.toVariant();
    }
    // Arrays, functions and other script objects stay in the engine, and C++ holds them through a
    // TScriptObject tied to this scripter.
    return QVariant::fromValue(TScriptObject(this, value));
}

// m_getUserVarId decides whether the host claims the name; NoVarId, or no lookup installed, means
// it does not. A claimed name with no m_getUserVar reads as undefined.
bool TDCScripter::ReadClaimed(const QString &name, QJSValue &value)
{
    int id = NoVarId;
    if (m_getUserVarId)
        m_getUserVarId(*this, name, id);
    if (id == NoVarId)
        return false;
    QVariant read;
    if (m_getUserVar)
        m_getUserVar(*this, name, id, read);
    value = ToScript(read);
    return true;
}

// Reached for a global name that neither the script nor the built-ins define. A miss throws a
// ReferenceError with the engine's own wording.
QJSValue TDCScripter::ReadVariable(const QString &name)
{
    return GuardHost<QJSValue>(m_engine, [&]() -> QJSValue {
        QJSValue value;
        if (!ReadClaimed(name, value))
            m_engine.throwError(QJSValue::ReferenceError, QStringLiteral("%1 is not defined").arg(name));
        return value;
    });
}

// Answers a batch of names in one call. Each unclaimed name leaves a hole in the array, which
// reads as undefined; that avoids the cost of a ReferenceError for each miss.
QJSValue TDCScripter::ReadVariables(const QStringList &names)
{
    return GuardHost<QJSValue>(m_engine, [&] {
        QJSValue values = m_engine.newArray(uint(names.size()));
        for (qsizetype i = 0; i < names.size(); ++i) {
            QJSValue value;
            if (ReadClaimed(names.at(i), value))
                values.setProperty(quint32(i), value);
        }
        return values;
    });
}

// Returning false makes the proxy's set fall through to Reflect.set, so an unclaimed name becomes
// an ordinary script global. A claimed name returns true even when no setter is installed.
bool TDCScripter::WriteVariable(const QString &name, const QJSValue &value)
{
    return GuardHost<bool>(m_engine, [&] {
        int id = NoVarId;
        if (m_getUserVarId)
            m_getUserVarId(*this, name, id);
        if (id == NoVarId)
            return false;
        if (m_setUserVar)
            m_setUserVar(*this, name, id, FromScript(value));
        return true;
    });
}

// The id is the index that makeHostFunction was given at registration. Arguments are converted by
// the letters of the entry's signature, one per parameter.
QJSValue TDCScripter::CallHost(int id, const QJSValueList &args)
{
    return GuardHost<QJSValue>(m_engine, [&] {
        const HostFunctionEntry &entry = m_hostFunctions.at(size_t(id));
        QVariantList arguments;
        arguments.reserve(entry.parameters.size());
        for (qsizetype i = 0; i < entry.parameters.size(); ++i)
            arguments.append(ArgumentFrom(entry.parameters.at(i), args.at(i)));
        const QVariant result = entry.function(arguments);
        // A number past 32 bits would wrap to a wrong integer without a word.
        bool isNumber = false;
        // The check before conversion catches values outside the 32-bit range. A result of 3e9
        // with result letter 'i' rounds to 3000000000, which is above the int maximum, so the
        // script gets "f returned 3000000000, which is not a 32-bit integer". A result of
        // 2147483647.4 rounds into range and passes.
        const double rounded = std::round(result.toDouble(&isNumber)); // as the conversion rounds
        if (entry.result == 'i' && isNumber
            && !(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max())) {
            m_engine.throwError(QJSValue::RangeError,
                QStringLiteral("%1 returned %2, which is not a 32-bit integer")
                    .arg(entry.name, result.toString()));
            return QJSValue();
        }
        return ResultTo(entry.result, result);
    });
}

// The letters come from the function's signature.
QVariant TDCScripter::ArgumentFrom(char letter, const QJSValue &value)
{
    switch (letter) {
    case 'i':
        // toInt follows the script's 32-bit integer conversion: 2.7 gives 2 and NaN gives 0.
        return value.toInt();
    case 's':
        // An absent or null argument becomes an empty text rather than "undefined" or "null".
        return value.isUndefined() || value.isNull() ? QString() : value.toString();
    default:
        return FromScript(value);
    }
}

QJSValue TDCScripter::ResultTo(char letter, const QVariant &value)
{
    switch (letter) {
    case 'i':
        return QJSValue(value.toInt());
    case 's':
        return QJSValue(value.toString());
    default:
        return ToScript(value);
    }
}

// Called from objectHandler's get for a name that the wrapper itself does not hold. Indexed
// properties are checked first, then a child object of that name; anything else reads as
// undefined.
QJSValue TDCScripter::Member(const QJSValue &target, const QString &name)
{
    QObject *object = target.toQObject();
    if (!object)
        return {};
    for (size_t id = 0; id < m_indexedProperties.size(); ++id) {
        const IndexedProperty &property = m_indexedProperties[id];
        // The first registered indexed property whose class the object inherits wins, and it
        // starts an indexer with no keys yet.
        if (property.name == name && object->metaObject()->inherits(property.objectClass))
            return m_makeIndexer.call({ target, int(id), property.indexCount, m_engine.newArray() });
    }
    // findChild searches the whole subtree of the object, so a grandchild of that name is found
    // too.
    if (QObject *child = object->findChild<QObject *>(name))
        return WrapObject(child);
    return {};
}

// Reached once the indexer has gathered indexCount keys. With a count of 2, obj.Cell[3]["A"] first
// gives an indexer holding "3", and the second read arrives here with ["3", "A"], which
// IndicesFrom turns into 3 and "A".
QJSValue TDCScripter::ReadIndexed(const QJSValue &target, int id, const QJSValue &indices)
{
    return GuardHost<QJSValue>(m_engine, [&] {
        const IndexedProperty &property = m_indexedProperties.at(size_t(id));
        QObject *object = target.toQObject();
        // A target that is not a Qt object, or a property with no reader, reads as undefined.
        if (!object || !property.read)
            return QJSValue();
        return ToScript(property.read(object, IndicesFrom(indices)));
    });
}

void TDCScripter::WriteIndexed(const QJSValue &target, int id, const QJSValue &indices, const QJSValue &value)
{
    GuardHost<bool>(m_engine, [&] {
        const IndexedProperty &property = m_indexedProperties.at(size_t(id));
        QObject *object = target.toQObject();
        // A property registered without a writer throws a TypeError. A write to a target that is
        // not a Qt object is dropped without an error.
        if (!property.write) {
            m_engine.throwError(
                QJSValue::TypeError, QStringLiteral("%1 cannot be written").arg(property.name));
            return false;
        }
        if (object)
            property.write(object, IndicesFrom(indices), FromScript(value));
        return true;
    });
}

QVariant TDCScripter::CallMember(const QJSValue &object, const QString &method, const QVariantList &args)
{
    return Guarded([&](TScriptError &error) -> QVariant {
        // Reading the method may run a getter or a proxy trap that throws, so the error is caught
        // before anything is called.
        const QJSValue function = QJSManagedValue(object, &m_engine).property(method);
        if (Caught(error))
            return {};
        return CallCatching(function, method, object, args, error);
    });
}

QVariant TDCScripter::GetMember(const QJSValue &object, const QString &name)
{
    // Runs through Guarded, so an error from the read is reported like any other script error.
    return Guarded([&](TScriptError &error) -> QVariant {
        const QJSValue value = QJSManagedValue(object, &m_engine).property(name);
        return Caught(error) ? QVariant() : FromScript(value);
    });
}

// Always returns nothing. An error thrown by a setter is taken into error by Caught, and Guarded
// reports it.
void TDCScripter::SetMember(const QJSValue &object, const QString &name, const QVariant &value)
{
    Guarded([&](TScriptError &error) {
        QJSManagedValue(object, &m_engine).setProperty(name, ToScript(value));
        Caught(error);
        return QVariant();
    });
}

// Wraps every entry from C++ into the engine and keeps the nesting depth. The outermost level arms
// and disarms the watchdog; each level turns a stop or a thrown error into the failure state and
// the reported error.
template<typename Work> QVariant TDCScripter::Guarded(Work work)
{
    const bool outermost = m_depth == 0;
    // A stop asked before this run began is meant for the runs below it, not for this one: the
    // reload pattern, Stop then Run, may come from a host function in the middle of a script.
    const bool stopPending = !outermost && m_engine.isInterrupted();
    // Cleared so that this run's own work is not cut short by an earlier stop; the pending stop is
    // put back below.
    m_engine.setInterrupted(false);
    if (outermost)
        m_watchdog->Arm(m_timeLimit);
    ++m_depth;
    TScriptError error;
    QVariant result = work(error);
    --m_depth;
    // An error filled by work counts as a failure.
    bool failed = !error.IsEmpty();
    // An interrupt overrides any error that work filled. That error came from the unwinding, not
    // from the script.
    if (m_engine.isInterrupted()) {
        // A stop unwinds every run down to the outermost one. Only the time limit's stop is an
        // error to report; whoever called Stop knows.
        failed = true;
        // Stops from Stop leave error empty, so failure is set but nothing is reported.
        error = {};
        // Only the outermost level names the watchdog's reason, so one message is reported for the
        // whole unwound stack.
        if (outermost && m_watchdog->FiredForMemory())
            error.message = QStringLiteral("Script stopped: the program grew by more than %1 MB while it ran")
                                .arg(m_watchdog->MemoryLimit() / (1024 * 1024));
        else if (outermost && m_watchdog->Fired())
            error.message = QStringLiteral("Script stopped: it ran longer than %1 ms").arg(m_timeLimit);
        // stopped is set only for the watchdog's stop, which is the only stop that carries a
        // message here.
        error.stopped = !error.IsEmpty();
    }
    if (outermost) {
        const bool grewTooMuch = m_watchdog->FiredForMemory();
        m_watchdog->Disarm();
        // The interrupt ends with the outermost run, so the next call from C++ starts unstopped.
        m_engine.setInterrupted(false);
        // What the stopped run held is garbage now: give it back at once, not at some later collection.
        if (grewTooMuch)
            m_engine.collectGarbage();
    } else if (stopPending) {
        // Example: a script's host function calls Stop and then Run. The inner Run saw the stop
        // pending, ran anyway, and sets the interrupt again here, so the outer script still
        // unwinds.
        m_engine.setInterrupted(true);
    }
    // Set before the error callback, so that code reading the failure state during the callback
    // sees it.
    m_failed = failed;
    if (!failed)
        return result;
    if (!error.IsEmpty()) {
        m_lastError = error;
        if (m_onError)
            m_onError(*this, m_lastError);
        // The error window waits in an event loop whose timers may run scripts of their own.
        m_failed = true;
    }
    return {};
}

// Converts the arguments, then calls the function with self as this unless self is undefined.
QVariant TDCScripter::CallCatching(const QJSValue &function, const QString &name, const QJSValue &self,
    const QVariantList &args, TScriptError &error)
{
    // A missing or non-callable function is reported in the engine's TypeError form without
    // calling anything.
    if (!function.isCallable()) {
        error.message = QStringLiteral("TypeError: %1 is not a function").arg(name);
        return {};
    }
    QJSValueList scriptArgs;
    scriptArgs.reserve(args.size());
    for (const QVariant &arg : args)
        scriptArgs.append(ToScript(arg));
    // A managed value leaves what the call threw pending, so that a thrown value is told apart
    // from a returned one.
    const QJSManagedValue managed(function, &m_engine);
    const QJSValue result
        = self.isUndefined() ? managed.call(scriptArgs) : managed.callWithInstance(self, scriptArgs);
    // A thrown value becomes the error and an empty result; a returned value is converted back.
    return Caught(error) ? QVariant() : FromScript(result);
}

// Takes the engine's pending error out, which clears it. No trace is passed, so the place comes
// from the thrown Error's stack and the context from the last evaluated text.
bool TDCScripter::Caught(TScriptError &error)
{
    if (!m_engine.hasError())
        return false;
    error = ErrorFrom(m_engine.catchError(), {}, m_lastEvaluated);
    return true;
}

// A non-empty trace means the evaluation threw, and result is then the thrown value, not a
// completion value.
QVariant TDCScripter::EvaluateText(const QString &text, const QString &fileName, TScriptError &error)
{
    QStringList trace;
    const QJSValue result = m_engine.evaluate(text, fileName, 1, &trace);
    if (trace.isEmpty())
        return FromScript(result);
    error = ErrorFrom(result, trace, text);
    return {};
}

// The message is the thrown value's text, such as "TypeError: x is not a function", or "Script
// error" when that text is empty.
TScriptError TDCScripter::ErrorFrom(
    const QJSValue &thrown, const QStringList &trace, const QString &evaluated) const
{
    TScriptError error;
    error.message = thrown.toString();
    if (error.message.isEmpty())
        error.message = QStringLiteral("Script error");
    SourcePlace place = PlaceFromTrace(trace);
    // A trace gives line and column. When it gave no place, the thrown Error's own stack still
    // gives the line.
    if (place.line == 0 && thrown.isObject())
        place = PlaceFromStack(thrown.property(QStringLiteral("stack")).toString());
    error.fileName = place.fileName;
    error.line = place.line;
    error.column = place.column;
    // The context comes from the text the file name stands for. Other files, including host code,
    // get none.
    if (place.fileName == ScriptFileName)
        FillContext(error, m_script);
    else if (place.fileName == EvaluateFileName || place.fileName == ConfinedFileName)
        FillContext(error, evaluated);
    else if (place.fileName == EvalCodeFileName && !m_evalSources.isEmpty())
        FillContext(error, m_evalSources.last());
    return error;
}

// Keeps the text of one eval for error context while the object lives. Nested instances stack, so
// they must end in the reverse of the order they began.
TDCScripter::EvalSource::EvalSource(TDCScripter &engine, const QString &text)
    : m_engine(engine)
{
    m_engine.m_evalSources.append(text);
}

TDCScripter::EvalSource::~EvalSource()
{
    // Removes the last text, which is this instance's only when instances end innermost first.
    m_engine.m_evalSources.removeLast();
}

// Removes, or empties, every enumerable global that is not a host name, so a new script text
// starts without the old one's globals.
void TDCScripter::ClearScriptGlobals()
{
    // Declared globals cannot be deleted; they are emptied instead, so that a function the new
    // text no longer defines is not called by mistake.
    QJSValue global = m_engine.globalObject();
    // Names are gathered before any is deleted, so the iteration does not run over an object that
    // changes under it.
    QStringList names;
    for (QJSValueIterator it(global); it.hasNext();) {
        it.next();
        if (!m_hostGlobals.contains(it.name()))
            names.append(it.name());
    }
    for (const QString &name : names) {
        // deleteProperty returns false for a declared global. Setting it to an empty QJSValue
        // leaves it undefined.
        if (!global.deleteProperty(name))
            global.setProperty(name, QJSValue());
    }
}

// A null object becomes null. Otherwise the engine is kept from owning the program's object, and
// widgets and windows get the window handler, whose every trap passes GateWindow first.
QJSValue TDCScripter::WrapObject(QObject *object)
{
    if (!object)
        return QJSValue(QJSValue::NullValue);
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    // wrapObject keeps one proxy per wrapper in a WeakMap and records each proxy so that the code
    // walks never look into it.
    return m_wrapObject.call({ m_engine.newQObject(object), object->isWidgetType() || object->isWindowType() });
}

// Answers the window gate. An empty text lets the access through; otherwise the access is recorded
// as refused and the returned text becomes the script's Error message.
QString TDCScripter::GateWindow(const QJSValue &target, const QString &member)
{
    // A window reached by name (the main window, a screen, a control on one) could be shown, moved or
    // driven by work that must not open windows, as a dialog could.
    DialogRefusal *refusal = DialogRefusal::active();
    if (!refusal)
        return {};
    const QObject *object = target.toQObject();
    // An object without a Qt object behind it is named "window" in the refusal and in the message.
    const QString name = object ? object->objectName() : QStringLiteral("window");
    refusal->refuse(DialogRequest { DialogKind::Window, name, member, QString() });
    // The message reads as the object's name, the member, then the refusal's reason:
    // "mainWindow.show: " followed by the reason.
    return QStringLiteral("%1.%2: %3").arg(name, member, refusal->reason());
}
